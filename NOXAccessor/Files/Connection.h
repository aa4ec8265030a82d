#pragma once
// The converter framework runs while the accessor has connections: the
// first connect starts it, the disconnect that leaves none stops it.

namespace vordal::nox {

struct ConverterControl {
    int (*start)();   // 0 on success, else a converter result
    void (*stop)();
};
// Replaces how converters are started and stopped (tests); returns the
// previous control. The default runs CVT_Initialize, and CVT_Terminate with
// the release of the compiled stylesheets.
ConverterControl SetConverterControl(const ConverterControl& control);
ConverterControl DefaultConverterControl();

}  // namespace vordal::nox
