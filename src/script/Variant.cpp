#include "script/Variant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "script/DateTime.h"
#include "script/ScriptError.h"
#include "script/Utf16.h"

namespace kalmio::script {

namespace {

// A string's text and its share of the run's memory.
struct StringBox {
    // Copies of a Variant share one box, so the text is charged once however many copies exist,
    // and refunded when the last one goes.
    std::u16string text;
    BudgetShare share;
};

}  // namespace

int64_t toCurrency(const Variant& value)
{
    // Returned as it is, since a trip through double would lose digits of amounts beyond 53 bits.
    // Other values are scaled to ten-thousandths: 1.23456 becomes 12346.
    if (value.type() == VarType::Currency)
        return value.currencyValue();
    const double scaled = std::nearbyint(value.toDouble() * 10000.0);
    // 2^63 is the first double past the range.
    if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0))
        raiseError(error::Overflow);
    return static_cast<int64_t>(scaled);
}

Variant Variant::string(std::u16string value)
{
    Variant v;
    v.type_ = VarType::String;
    // An empty string has no box and costs nothing, so readers of ref_ must expect null even when
    // the type is String.
    if (!value.empty()) {
        auto box = std::make_shared<StringBox>();
        box->text = std::move(value);
        // Charges the capacity, not the length, because that is what the string really occupies.
        box->share.set(sizeof(StringBox) + box->text.capacity() * sizeof(char16_t));
        v.ref_ = std::move(box);
    }
    return v;
}

Variant Variant::object(std::shared_ptr<DispatchObject> object)
{
    Variant v;
    v.type_ = VarType::Object;
    // A null pointer is accepted here and gives an object variable that is not set; resolved
    // raises error 91 for it.
    v.ref_ = std::shared_ptr<void>(std::move(object));
    return v;
}

Variant Variant::array(std::shared_ptr<ScriptArray> array)
{
    Variant v;
    v.type_ = VarType::Array;
    v.ref_ = std::shared_ptr<void>(std::move(array));
    return v;
}

bool Variant::isNumeric() const
{
    switch (type_) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
        return true;
    default:
        return false;
    }
}

const std::u16string& Variant::stringValue() const
{
    // A static, so that a reference can be returned for values that have no text.
    static const std::u16string empty;
    return type_ == VarType::String && ref_ ? static_cast<const StringBox*>(ref_.get())->text : empty;
}

Variant Variant::resolved() const
{
    if (type_ != VarType::Object)
        return *this;
    const std::shared_ptr<DispatchObject> object = objectValue();
    if (!object)
        raiseError(error::ObjectNotSet);
    // The empty name asks the object for its default member.
    const int id = object->findMember("");
    if (id < 0)
        raiseError(error::MemberNotSupported);
    // The member may return another object, so this repeats until the value is not one. The
    // conversions rely on that when they call themselves on the result.
    return invokeHost(*object, id, InvokeKind::Get, {}).resolved();
}

Variant invokeHost(DispatchObject& object, int dispatchId, InvokeKind kind, std::span<Variant* const> args)
{
    try {
        return object.invoke(dispatchId, kind, args);
    } catch (const ScriptException&) {
        throw;
    } catch (const std::bad_alloc&) {
        // Has to come before std::exception, its base class, or running out of memory would be
        // reported as an internal error.
        throw;
    } catch (const std::exception&) {
        // A host object's C++ exception becomes a script error, so callers have only
        // ScriptException and bad_alloc to expect from the standard kinds.
        raiseError(error::InternalError);
    }
}

double Variant::toDouble() const
{
    switch (type_) {
    case VarType::Empty: return 0;
    // True is -1 in VBScript, here and in the integer conversions below.
    case VarType::Boolean: return num_.b ? -1 : 0;
    case VarType::Byte: return num_.by;
    case VarType::Integer: return num_.i;
    case VarType::Long: return num_.l;
    case VarType::Currency: return static_cast<double>(num_.c) / 10000.0;
    case VarType::Single: return num_.f;
    case VarType::Double:
    case VarType::Date: return num_.d;
    case VarType::String: {
        double value;
        if (!parseNumber(stringValue(), value))
            raiseError(error::TypeMismatch);
        return value;
    }
    case VarType::Object: return resolved().toDouble();
    case VarType::Null: raiseError(error::InvalidUseOfNull);
    default: raiseError(error::TypeMismatch);
    }
}

int64_t roundToRange(double value, int64_t low, int64_t high)
{
    // nearbyint rounds halves to even under the default rounding mode.
    const double rounded = std::nearbyint(value);
    // Written as a negated test so that NaN, which fails both comparisons, overflows too instead
    // of reaching the cast. For an Integer, 2.5 gives 2, 32767.4 gives 32767, and 32767.5 rounds
    // to 32768 and overflows.
    if (!(rounded >= static_cast<double>(low) && rounded <= static_cast<double>(high)))
        raiseError(error::Overflow);
    return static_cast<int64_t>(rounded);
}

int16_t Variant::toInteger() const
{
    switch (type_) {
    case VarType::Integer: return num_.i;
    case VarType::Boolean: return num_.b ? -1 : 0;
    case VarType::Empty: return 0;
    // Wider types pass through double, which holds each Long exactly, and are then range-checked.
    default: return static_cast<int16_t>(roundToRange(toDouble(), INT16_MIN, INT16_MAX));
    }
}

int32_t Variant::toLong() const
{
    switch (type_) {
    case VarType::Integer: return num_.i;
    case VarType::Long: return num_.l;
    case VarType::Boolean: return num_.b ? -1 : 0;
    case VarType::Empty: return 0;
    default: return static_cast<int32_t>(roundToRange(toDouble(), INT32_MIN, INT32_MAX));
    }
}

float Variant::toSingle() const
{
    const double value = toDouble();
    // A finite value past the float range must be stopped before the cast, whose result would be
    // undefined. Infinities and NaN are passed on.
    if (std::isfinite(value) && std::fabs(value) > 3.402823466e38)
        raiseError(error::Overflow);
    return static_cast<float>(value);
}

bool Variant::toBool() const
{
    switch (type_) {
    case VarType::Boolean: return num_.b;
    case VarType::String: {
        // The words are tried first; other text must parse as a number, so "0" is False and "abc"
        // raises a type mismatch.
        const std::string folded = foldName(stringValue());
        if (folded == "true" || folded == "#true#")
            return true;
        if (folded == "false" || folded == "#false#")
            return false;
        return toDouble() != 0;
    }
    default: return toDouble() != 0;
    }
}

std::u16string Variant::toString() const
{
    switch (type_) {
    case VarType::Empty: return {};
    case VarType::Boolean: return num_.b ? u"True" : u"False";
    case VarType::Byte: return utf8ToUtf16(std::to_string(num_.by));
    case VarType::Integer: return utf8ToUtf16(std::to_string(num_.i));
    case VarType::Long: return utf8ToUtf16(std::to_string(num_.l));
    case VarType::Currency: {
        // Up to four decimals, without trailing zeros: 1.5, 0.0001, -12.
        const uint64_t magnitude = num_.c < 0 ? 0 - static_cast<uint64_t>(num_.c) : static_cast<uint64_t>(num_.c);
        std::string text = (num_.c < 0 ? "-" : "") + std::to_string(magnitude / 10000);
        // Adding 10000 and cutting the first digit keeps leading zeros: a remainder of 1 becomes
        // 10001, then "0001". For -15000 the parts are 1 and "5000", giving -1.5.
        std::string fraction = std::to_string(magnitude % 10000 + 10000).substr(1);
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        if (!fraction.empty())
            text += "." + fraction;
        return utf8ToUtf16(text);
    }
    // Seven digits are what a float holds; more would show its rounding error, as in 0.100000001
    // for 0.1.
    case VarType::Single: return formatDouble(num_.f, 7);
    case VarType::Double: return formatDouble(num_.d);
    case VarType::Date: return formatDate(num_.d);
    case VarType::String: return stringValue();
    case VarType::Object: return resolved().toString();
    case VarType::Null: raiseError(error::InvalidUseOfNull);
    default: raiseError(error::TypeMismatch);
    }
}

std::string Variant::utf8(const std::u16string& s)
{
    return utf16ToUtf8(s);
}

bool Variant::appendInPlace(std::u16string_view tail)
{
    // With a second owner the change would show through the other variable. False means nothing
    // was changed and the caller must build a new string; an empty string, having no box, also
    // ends here.
    if (type_ != VarType::String || !ref_ || ref_.use_count() != 1)
        return false;
    auto* box = static_cast<StringBox*>(ref_.get());
    std::u16string& text = box->text;
    const size_t length = text.size() + tail.size();
    checkStringLength(length);
    // Room grows geometrically, so a loop of appends copies each unit a bounded number of
    // times; it is charged before it is taken.
    if (length > text.capacity()) {
        // With a capacity of 100 and a length of 101 this reserves 200.
        const size_t room = std::max(length, 2 * text.capacity());
        box->share.set(sizeof(StringBox) + room * sizeof(char16_t));
        text.reserve(room);
        // reserve may give more than was asked for, so the charge is set again to the real
        // capacity.
        box->share.set(sizeof(StringBox) + text.capacity() * sizeof(char16_t));
    }
    text.append(tail);
    return true;
}

Variant& Variant::detach()
{
    // Makes the array this value's own before it is written to. Copying is put off until here, so
    // passing an array around costs only a pointer.
    if (type_ == VarType::Array && ref_.use_count() > 1)
        ref_ = std::shared_ptr<void>(arrayPointer()->clone());
    return *this;
}

namespace {
// One set for each thread, so runs on different threads do not share limits or memory counts.
thread_local ScriptLimits limits;
thread_local std::shared_ptr<MemoryBudget> budget;
}

const ScriptLimits& currentLimits()
{
    return limits;
}

const std::shared_ptr<MemoryBudget>& currentBudget()
{
    return budget;
}

void setCurrentLimits(const ScriptLimits& newLimits, std::shared_ptr<MemoryBudget> newBudget)
{
    limits = newLimits;
    budget = std::move(newBudget);
}

void MemoryBudget::charge(size_t bytes)
{
    // Subtracting avoids the overflow that used_ + bytes could have, and relies on used_ not
    // exceeding limit_. With a limit of 1000 and 900 used, 100 more passes and 101 raises an
    // error.
    if (bytes > limit_ - used_)
        raiseError(error::OutOfMemory);
    used_ += bytes;
}

BudgetShare::~BudgetShare()
{
    if (budget_)
        budget_->refund(bytes_);
}

void BudgetShare::set(size_t bytes)
{
    if (!budget_) {
        // The share stays with the budget it first found, even if the thread later gets another,
        // so refunds go where the charge was made. With no budget installed nothing is counted.
        budget_ = currentBudget();
        if (!budget_)
            return;
    }
    if (bytes > bytes_)
        budget_->charge(bytes - bytes_);
    else
        budget_->refund(bytes_ - bytes);
    // Reached only when the charge succeeded; after a throw the old amount stands and the
    // destructor refunds just that.
    bytes_ = bytes;
}

void checkStringLength(size_t length)
{
    if (length > limits.maxStringLength)
        raiseError(error::OutOfMemory);
}

std::u16string formatDouble(double value, int significantDigits)
{
    // Also catches negative zero, which would otherwise print as "-0".
    if (value == 0)
        return u"0";
    char buffer[48];
    // G drops trailing zeros and switches to an exponent for large or tiny values: with 7 digits,
    // 12345678 gives 1.234568E+07.
    std::snprintf(buffer, sizeof buffer, "%.*G", significantDigits, value);
    return utf8ToUtf16(buffer);
}

bool parseNumber(const std::u16string& text, double& out)
{
    // False means the text is not a number, and out is then not to be used; a number too large for
    // a double raises an overflow instead.
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    if (begin == end)
        return false;
    std::string ascii;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] > 0x7F)
            return false;
        ascii.push_back(static_cast<char>(text[i]));
    }
    if (ascii.size() > 2 && ascii[0] == '&' && (ascii[1] == 'h' || ascii[1] == 'H' || ascii[1] == 'o' || ascii[1] == 'O')) {
        const int base = (ascii[1] == 'h' || ascii[1] == 'H') ? 16 : 8;
        char* stop = nullptr;
        const unsigned long long value = std::strtoull(ascii.c_str() + 2, &stop, base);
        // Rejects leftovers such as the 8 in "&O8" and anything over 32 bits.
        if (*stop != '\0' || value > 0xFFFFFFFFull)
            return false;
        // Four hex digits are an Integer, eight a Long, both signed.
        out = value <= 0xFFFF ? static_cast<int16_t>(value) : static_cast<int32_t>(static_cast<uint32_t>(value));
        return true;
    }
    // Only plain decimal notation: strtod would also take "inf", "nan" and hex floats.
    size_t i = 0;
    if (ascii[i] == '+' || ascii[i] == '-')
        ++i;
    bool digits = false;
    while (i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i]))) {
        ++i;
        digits = true;
    }
    if (i < ascii.size() && ascii[i] == '.') {
        ++i;
        while (i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i]))) {
            ++i;
            digits = true;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "+" do not.
    if (!digits)
        return false;
    if (i < ascii.size() && (ascii[i] == 'e' || ascii[i] == 'E')) {
        ++i;
        if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-'))
            ++i;
        if (i == ascii.size() || !std::isdigit(static_cast<unsigned char>(ascii[i])))
            return false;
        while (i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i])))
            ++i;
    }
    if (i != ascii.size())
        return false;
    out = std::strtod(ascii.c_str(), nullptr);
    if (!std::isfinite(out))
        raiseError(error::Overflow);
    return true;
}

// items is sized from upper because bounds has already been moved from; this needs upper to be
// declared before items in the class.
ScriptArray::ScriptArray(std::vector<int32_t> bounds, bool isFixed)
    : upper(std::move(bounds)), items(countFor(upper)), fixed(isFixed)
{
    track();
}

size_t ScriptArray::countFor(const std::vector<int32_t>& bounds)
{
    // No bounds means an array not yet dimensioned, with no elements.
    if (bounds.empty())
        return 0;
    uint64_t count = 1;
    for (int32_t bound : bounds) {
        // Bounds are the highest index, so -1 is an empty dimension and {2, 3} gives 3 * 4 = 12
        // elements.
        if (bound < -1)
            raiseError(error::SubscriptOutOfRange);
        count *= static_cast<uint64_t>(bound) + 1;
        // Tested after each factor, so the product is stopped before further dimensions can make
        // it wrap.
        if (count > currentLimits().maxArrayElements)
            raiseError(error::OutOfMemory);
    }
    return static_cast<size_t>(count);
}

std::shared_ptr<ScriptArray> ScriptArray::clone() const
{
    auto copy = std::make_shared<ScriptArray>(*this);
    // Locks belong to users of the original, and the copy may be resized even when the original is
    // fixed.
    copy->locks = 0;
    copy->fixed = false;
    copy->track();
    // The member-wise copy still shares nested arrays with the original, so these are cloned as
    // well, down to any depth.
    for (Variant& item : copy->items)
        if (item.isArray())
            item = Variant::array(item.arrayValue()->clone());
    return copy;
}

Variant& ScriptArray::at(const std::vector<int32_t>& indices)
{
    // An array never dimensioned has no element at all, not even with no indices.
    if (indices.size() != upper.size() || items.empty())
        raiseError(error::SubscriptOutOfRange);
    size_t offset = 0;
    size_t stride = 1;
    for (size_t k = 0; k < indices.size(); ++k) {
        if (indices[k] < 0 || indices[k] > upper[k])
            raiseError(error::SubscriptOutOfRange);
        // The first index varies fastest. With upper {2, 3}, indices (1, 2) give 1 + 2 * 3 = 7.
        offset += static_cast<size_t>(indices[k]) * stride;
        stride *= static_cast<size_t>(upper[k]) + 1;
    }
    // The reference points into items and does not outlast a redim.
    return items[offset];
}

void ScriptArray::redim(std::vector<int32_t> bounds, bool preserve)
{
    if (locks > 0 || fixed)
        raiseError(error::ArrayLocked);
    // Counted before anything is changed, so bounds that are refused leave the array as it was.
    const size_t count = countFor(bounds);
    if (preserve && !upper.empty()) {
        if (bounds.size() != upper.size())
            raiseError(error::SubscriptOutOfRange);
        // Just the last bound may change, since it affects no stride: going from {2, 3} to {2, 5}
        // keeps (1, 2) at offset 7, and items can simply grow or be cut at the end.
        for (size_t k = 0; k + 1 < bounds.size(); ++k)
            if (bounds[k] != upper[k])
                raiseError(error::SubscriptOutOfRange);
        items.resize(count);
    } else {
        items.assign(count, Variant());
    }
    upper = std::move(bounds);
    track();
}

}  // namespace kalmio::script
