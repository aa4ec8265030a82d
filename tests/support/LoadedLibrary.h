#pragma once
// A shared library loaded for a test, closed at the end of the scope, and
// its functions by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace vordal::test {

class Loaded {
public:
    Loaded(const std::filesystem::path& path, int flags) : handle_(dlopen(path.c_str(), flags)) {}
    ~Loaded()
    {
        if (handle_ != nullptr) dlclose(handle_);
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    bool ok() const { return handle_ != nullptr; }
    template <typename Function>
    Function Get(const char* name) const
    {
        void* address = dlsym(handle_, name);
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<Function>(address);
    }

private:
    void* handle_;
};

}  // namespace vordal::test
