#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/Dispatch.h"

namespace kalmio::script {

// The subtypes of a variant, numbered as VarType reports them.
enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Currency = 6,  // a fixed-point amount in ten-thousandths
    Date = 7,
    String = 8,
    Object = 9,
    Boolean = 11,
    Byte = 17,
    Array = 8204,  // vbArray + vbVariant
};

struct ScriptArray;

// The memory that a run's strings, arrays and objects hold together. A value charges its
// share when it is made and gives it back when it goes; beyond the limit a run fails with
// Out of memory (7), however the memory is spread over values.
class MemoryBudget {
public:
    explicit MemoryBudget(size_t limit) : limit_(limit) {}
    void charge(size_t bytes);
    void refund(size_t bytes) { used_ -= bytes < used_ ? bytes : used_; }
    size_t used() const { return used_; }

private:
    size_t limit_;
    size_t used_ = 0;
};

// One value's share of the budget of the run that made it. Outside a run nothing is
// charged. A copy starts with no share: its owner sets it.
class BudgetShare {
public:
    BudgetShare() = default;
    BudgetShare(const BudgetShare&) {}
    BudgetShare& operator=(const BudgetShare&) { return *this; }
    ~BudgetShare();
    // Charges the difference to the current run's budget (raising Out of memory when it
    // does not fit) or gives it back.
    void set(size_t bytes);

private:
    std::shared_ptr<MemoryBudget> budget_;
    size_t bytes_ = 0;
};

// A VBScript value. Strings are UTF-16 so that Len, Mid and AscW count what VBScript
// counts. An array is shared between variants only while it travels: storing it into a
// variable (store) gives that variable its own copy, as VBScript's assignment copies arrays.
class Variant {
public:
    Variant() = default;
    static Variant null() { return Variant(VarType::Null); }
    static Variant boolean(bool value) { Variant v(VarType::Boolean); v.num_.b = value; return v; }
    static Variant integer(int16_t value) { Variant v(VarType::Integer); v.num_.i = value; return v; }
    static Variant longValue(int32_t value) { Variant v(VarType::Long); v.num_.l = value; return v; }
    static Variant single(float value) { Variant v(VarType::Single); v.num_.f = value; return v; }
    static Variant doubleValue(double value) { Variant v(VarType::Double); v.num_.d = value; return v; }
    static Variant date(double oleDate) { Variant v(VarType::Date); v.num_.d = oleDate; return v; }
    static Variant currency(int64_t tenThousandths) { Variant v(VarType::Currency); v.num_.c = tenThousandths; return v; }
    static Variant byte(uint8_t value) { Variant v(VarType::Byte); v.num_.by = value; return v; }
    static Variant string(std::u16string value);
    static Variant object(std::shared_ptr<DispatchObject> object);  // nullptr = Nothing
    static Variant array(std::shared_ptr<ScriptArray> array);

    VarType type() const { return type_; }
    bool isEmpty() const { return type_ == VarType::Empty; }
    bool isNull() const { return type_ == VarType::Null; }
    bool isString() const { return type_ == VarType::String; }
    bool isObject() const { return type_ == VarType::Object; }
    bool isArray() const { return type_ == VarType::Array; }
    bool isNumeric() const;  // Boolean, Byte, Integer, Long, Single, Double, Currency, Date or Empty

    // Direct access; valid only for the matching subtype.
    bool booleanValue() const { return num_.b; }
    int16_t integerValue() const { return num_.i; }
    int32_t longValueOf() const { return num_.l; }
    float singleValue() const { return num_.f; }
    double doubleValueOf() const { return num_.d; }
    int64_t currencyValue() const { return num_.c; }  // in ten-thousandths
    uint8_t byteValue() const { return num_.by; }
    const std::u16string& stringValue() const;
    // Nothing is a null object.
    DispatchObject* objectPointer() const { return type_ == VarType::Object ? static_cast<DispatchObject*>(ref_.get()) : nullptr; }
    std::shared_ptr<DispatchObject> objectValue() const { return std::static_pointer_cast<DispatchObject>(ref_); }
    ScriptArray* arrayPointer() const { return type_ == VarType::Array ? static_cast<ScriptArray*>(ref_.get()) : nullptr; }
    std::shared_ptr<ScriptArray> arrayValue() const { return std::static_pointer_cast<ScriptArray>(ref_); }
    // A weak reference to what the variant holds, and whether it holds what such a
    // reference names: while the weak reference lives, no other value can take its place.
    std::weak_ptr<void> weakReference() const { return ref_; }
    bool holds(const std::weak_ptr<void>& reference) const
    {
        return !ref_.owner_before(reference) && !reference.owner_before(ref_);
    }

    // VBScript's conversions; they raise Type mismatch (13) or Overflow (6).
    // An object is first replaced by its default member's value.
    bool toBool() const;
    int16_t toInteger() const;  // CInt: banker's rounding
    int32_t toLong() const;     // CLng: banker's rounding
    float toSingle() const;
    double toDouble() const;
    std::u16string toString() const;  // CStr; Null raises Invalid use of Null (94)
    std::string toUtf8() const { return utf8(toString()); }
    // The value with objects replaced by their default member's value.
    Variant resolved() const;

    // The value made fit for storing in a variable: an array shared with another variant
    // is copied.
    Variant& detach();
    // Appends `tail` to the string held when no other variant shares it, as `s = s & t`
    // would make it but without copying the text; false, with nothing changed, when the
    // string is shared or there is none. Raises Out of memory as concatenation does.
    bool appendInPlace(std::u16string_view tail);
    bool sameReference(const Variant& other) const { return ref_ == other.ref_; }

private:
    explicit Variant(VarType type) : type_(type) {}
    static std::string utf8(const std::u16string& s);

    VarType type_ = VarType::Empty;
    union {
        bool b;
        int16_t i;
        int32_t l;
        float f;
        double d;
        int64_t c;
        uint8_t by;
    } num_{};
    // The string (immutable, so copies share it), the object or the array: one reference
    // keeps a copy of a variant cheap.
    std::shared_ptr<void> ref_;
};

// Stores `value` in `target` with VBScript's assignment semantics (arrays are copied).
inline void store(Variant& target, Variant&& value)
{
    if (value.isArray())
        value.detach();
    target = std::move(value);
}

inline void store(Variant& target, const Variant& value)
{
    store(target, Variant(value));
}

// Runs a host object's member. A member that fails in its own way (a C++ exception other
// than ScriptException or bad_alloc) raises Internal error (51), an error of the script's
// statement that On Error can handle.
Variant invokeHost(DispatchObject& object, int dispatchId, InvokeKind kind, std::span<Variant* const> args);

// A VBScript array: lower bounds 0, column-major so that ReDim Preserve keeps the
// elements when the last dimension changes.
struct ScriptArray {
    std::vector<int32_t> upper;  // upper bound of each dimension; empty = not dimensioned
    std::vector<Variant> items;
    bool fixed = false;          // Dim a(3): ReDim refuses it
    int locks = 0;               // an element is passed by reference or enumerated
    BudgetShare share;

    ScriptArray() = default;
    explicit ScriptArray(std::vector<int32_t> bounds, bool isFixed = false);
    std::shared_ptr<ScriptArray> clone() const;
    // The element at the given indices; raises Subscript out of range (9).
    Variant& at(const std::vector<int32_t>& indices);
    // ReDim: resizes to new bounds, keeping elements when `preserve` (only the last
    // dimension may then change). Raises 10 while locked or fixed, 9 for a bad bound.
    void redim(std::vector<int32_t> bounds, bool preserve);
    static size_t countFor(const std::vector<int32_t>& bounds);
    // Charges the elements' memory to the run (after items changed).
    void track() { share.set(items.capacity() * sizeof(Variant)); }
};

// How large a run's values may grow; beyond that a run fails with Out of memory (7)
// instead of taking the program's memory. The engine sets them for the run it does.
struct ScriptLimits {
    size_t maxStringLength = size_t{1} << 26;  // UTF-16 units
    size_t maxArrayElements = size_t{1} << 22;
    size_t maxTotalBytes = size_t{1} << 29;    // every value of the run together
};
const ScriptLimits& currentLimits();
const std::shared_ptr<MemoryBudget>& currentBudget();
void setCurrentLimits(const ScriptLimits& limits, std::shared_ptr<MemoryBudget> budget);
// Raises Out of memory when a string of `length` units would pass the limit.
void checkStringLength(size_t length);

// CCur: the value in ten-thousandths, banker's-rounded; Overflow outside the range.
int64_t toCurrency(const Variant& value);

// Formats a double as CStr does (up to 15 significant digits, "1E+20").
std::u16string formatDouble(double value, int significantDigits = 15);
// Parses a number the way VBScript converts a string (spaces, sign, &H/&O, exponent).
bool parseNumber(const std::u16string& text, double& out);
// Banker's rounding to an integer in [low, high], else Overflow.
int64_t roundToRange(double value, int64_t low, int64_t high);

}  // namespace kalmio::script
