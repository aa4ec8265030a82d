// Simple values: a scalar, or an array the node owns, as the stored type
// and the data size say.
#include <cstring>
#include <memory>

#include "CommonUtil/Logging.h"
#include "ZygLoader/SimpleFieldTypes.h"
#include "ZygLoader/ZygImgDoc.h"

namespace {

// The value slot of an inline field.
constexpr size_t kValueSlotSize = 4;
constexpr uint32_t kRgbBytes = 3;
constexpr uint32_t kIntervalCount = 2;
// Text in the file has 16-bit units, while wchar_t is wider on some platforms, so the two sizes
// are kept apart.
constexpr size_t kFileTextUnitSize = sizeof(uint16_t);

}  // namespace

// Returns false only for a type the rule table does not know, and then eleSizeInBytes is not
// written. A size that contradicts the rule is an assertion instead.
bool CZygImgDoc::ParseDataSizeInBytesAndFieldType(int32_t fieldType, bool isDataInline, uint32_t dataSizeInBytes,
                                                  bool& fieldTypeIndicatesArray, uint32_t& numOfEles,
                                                  int32_t& eleType, uint32_t& eleSizeInBytes)
{
    eleType = fieldType;
    fieldTypeIndicatesArray = false;
    numOfEles = 1;
    const zyg::SimpleFieldTypeRule* rule = zyg::FindSimpleFieldTypeRule(fieldType);
    if (rule == nullptr) {
        return false;
    }
    eleSizeInBytes = rule->eleSize;
    if (rule->isArrayType) {
        // From here eleType names the element, while eleSizeInBytes stays the one from the array's
        // own rule. The caller asserts that both agree.
        eleType = rule->eleType;
        fieldTypeIndicatesArray = true;
    }

    // An inline field has no stored size and dataSizeInBytes is 0, so the count comes from the
    // rule: 3 for ThreeBytes, otherwise 1. Dividing as below would give no elements.
    if (isDataInline) {
        VORDAL_ASSERT(rule->inlineRule != zyg::InlineRule::Refused);
        if (rule->inlineRule == zyg::InlineRule::ThreeBytes) {
            numOfEles = kRgbBytes;
        }
        VORDAL_ASSERT(!fieldTypeIndicatesArray || size_t{numOfEles} * eleSizeInBytes <= kValueSlotSize);
        return true;
    }

    // With elements of 8 bytes, 24 bytes give 3 elements and 20 bytes are an assertion. A size of
    // 0 gives 0 elements, which passes a MultipleOf rule.
    VORDAL_ASSERT(dataSizeInBytes % eleSizeInBytes == 0);
    numOfEles = dataSizeInBytes / eleSizeInBytes;
    switch (rule->countRule) {
    case zyg::CountRule::Exactly:
        VORDAL_ASSERT(numOfEles == rule->count);
        break;
    case zyg::CountRule::MultipleOf:
        VORDAL_ASSERT(numOfEles % rule->count == 0);
        break;
    case zyg::CountRule::Any:
        // A different count is only logged; the field is still read with the elements it has.
        if (fieldType == SIMPLE_FIELD_DOUBLE_ARR_2_INTERVAL && numOfEles != kIntervalCount) {
            VLOG("PLEASE CLARIFY: rather than 2 elements as per spec, fieldType %d has %u elements! Tag path: %s",
                 fieldType, numOfEles, DbgTagPathToString().c_str());
        }
        break;
    }
    return true;
}

// The caller owns the returned node. The read position must be at the start of the value, because
// nothing here seeks before reading.
CZygDataFieldForSimpleTypes* CZygImgDoc::FinishReadingZygDataFieldForSimpleTypes(uint32_t tag, int32_t fieldType,
                                                                                 uint32_t dataSizeInBytes,
                                                                                 uint32_t secondTag, bool /*isArray*/,
                                                                                 bool isDataInline)
{
    bool isArrayType = false;
    uint32_t numOfEles = 0;
    int32_t eleType = 0;
    uint32_t eleSize = 0;
    if (!ParseDataSizeInBytesAndFieldType(fieldType, isDataInline, dataSizeInBytes, isArrayType, numOfEles, eleType,
                                          eleSize)) {
        return nullptr;
    }

    // An array type with one element stays an array. A scalar type whose size gives several
    // elements, or none, takes the array path below: 12 bytes of a 4-byte type become an array of
    // 3, if its rule admits that count.
    if (numOfEles == 1 && !isArrayType) {
        switch (fieldType) {
        case SIMPLE_FIELD_CHAR:
        case SIMPLE_FIELD_UCHAR:
        case SIMPLE_FIELD_BOOL:
            // Signed, unsigned and boolean bytes share one read; the field type stored with the
            // value tells them apart.
            return new CZygDataFieldForSimpleTypes(tag, secondTag, fieldType, ReadChar());
        case SIMPLE_FIELD_SHORT:
        case SIMPLE_FIELD_USHORT:
            return new CZygDataFieldForSimpleTypes(tag, secondTag, fieldType, ReadShort());
        case SIMPLE_FIELD_INT:
        case SIMPLE_FIELD_UINT:
        case SIMPLE_FIELD_INT_FIELD_TYPE:
        case SIMPLE_FIELD_INT_MEMORY_MODEL:
        case SIMPLE_FIELD_INT_COLOR_SPACE:
            // The cast fixes the argument type, and with it the constructor chosen, independently
            // of how the fixed-width type is defined.
            return new CZygDataFieldForSimpleTypes(tag, secondTag, fieldType, static_cast<int>(ReadInt32()));
        case SIMPLE_FIELD_DWORD:
            return new CZygDataFieldForSimpleTypes(tag, secondTag, fieldType, static_cast<unsigned int>(ReadUInt32()));
        case SIMPLE_FIELD_FLOAT:
            return new CZygDataFieldForSimpleTypes(tag, secondTag, fieldType, ReadFloat());
        case SIMPLE_FIELD_INT64:
        case SIMPLE_FIELD_UINT64:
        case SIMPLE_FIELD_INT64_TIME_STAMP:
            return new CZygDataFieldForSimpleTypes(tag, secondTag, fieldType, static_cast<long long>(ReadInt64()));
        case SIMPLE_FIELD_DOUBLE:
        case SIMPLE_FIELD_DOUBLE_DATETIME:
            return new CZygDataFieldForSimpleTypes(tag, secondTag, fieldType, ReadDouble());
        default:
            // A scalar type added to the rule table needs a case in this switch as well, or a
            // single value of it ends here.
            VORDAL_ASSERT_FAIL();
        }
    }

    // The element type reads as one scalar of the element size.
    const zyg::SimpleFieldTypeRule* element = zyg::FindSimpleFieldTypeRule(eleType);
    VORDAL_ASSERT(element != nullptr && !element->isArrayType && element->eleSize == eleSize);
    const size_t arrSizeInBytes = size_t{numOfEles} * eleSize;
    // An inline array may leave part of the slot over, as 3 bytes of 4 do; a sized one must
    // account for every byte.
    VORDAL_ASSERT(isDataInline ? arrSizeInBytes <= kValueSlotSize : arrSizeInBytes == dataSizeInBytes);
    // The node keeps the field's own type, while the array gets the element type, which is what
    // marks a text in ReadDataArray.
    return new CZygDataFieldForSimpleTypes(tag, secondTag, fieldType, ReadDataArray(eleSize, arrSizeInBytes, eleType));
}

// Reads arrSizeInBytes from the current position into a new buffer, which the returned array takes
// over. Text is then widened into a second buffer.
std::unique_ptr<CBasicArray> CZygImgDoc::ReadDataArray(size_t eleSize, size_t arrSizeInBytes, int32_t zygFieldType)
{
    VORDAL_ASSERT(eleSize != 0);
    const bool isText = zygFieldType == NONZYGSPEC_SIMPLE_FIELD_TCHAR;
    // A text gains a NUL of its own.
    const size_t bufferSize = isText ? arrSizeInBytes + kFileTextUnitSize : arrSizeInBytes;
    // For text the count includes the added NUL: 10 bytes make a buffer of 12 and a count of 6. An
    // empty text has count 1, just the NUL.
    const size_t count = bufferSize / eleSize;
    VORDAL_ASSERT(count <= UINT32_MAX);
    std::unique_ptr<unsigned char[]> buffer;
    // An empty array that is not text keeps a null buffer and a count of 0.
    if (bufferSize != 0) {
        buffer = std::make_unique<unsigned char[]>(bufferSize);
        if (arrSizeInBytes != 0) {
            VORDAL_ASSERT(arrSizeInBytes <= UINT32_MAX);
            ReadData(buffer.get(), static_cast<uint32_t>(arrSizeInBytes), 0);
        }
    }
    if (!isText) {
        // The allocation comes before the buffer changes hands.
        return std::unique_ptr<CBasicArray>(
            new CBasicArray(buffer.release(), eleSize, static_cast<uint32_t>(count), zygFieldType));
    }
    // Each 16-bit code unit becomes one wide character (surrogates stay
    // two); the last one is the NUL.
    auto wide = std::make_unique<unsigned char[]>(count * sizeof(wchar_t));
    // The file bytes 41 00 42 00, on a little-endian machine, give count 3: 'A', 'B' and the NUL.
    for (size_t i = 0; i < count; ++i) {
        uint16_t unit = 0;
        // The last unit is not taken from the buffer; it keeps the 0 set above and so ends the
        // text.
        if (i + 1 < count) {
            std::memcpy(&unit, buffer.get() + i * kFileTextUnitSize, kFileTextUnitSize);
        }
        const wchar_t c = unit;
        // Copying by bytes avoids accessing a byte buffer through a wchar_t pointer.
        std::memcpy(wide.get() + i * sizeof(wchar_t), &c, sizeof(wchar_t));
    }
    // The element size is now that of wchar_t, not the eleSize passed in, while the count is
    // unchanged.
    return std::unique_ptr<CBasicArray>(
        new CBasicArray(wide.release(), sizeof(wchar_t), static_cast<uint32_t>(count), zygFieldType));
}
