/*
 * Pins the exact text forms, parsing rules and type conversions of the value types, mostly against
 * literal results, so even a changed exponent width fails. The free text functions come first,
 * then CSimpleValue, which holds a value and exchanges it as text, then the variants. CVariantImpl
 * and CFlagVariantImpl read through a pointer to storage the test owns, so a test changes the
 * variable and asks the same variant again, while clones and CVariantValImpl hold their own
 * storage. Two outcomes recur: malformed text still succeeds with a partial or zero value, whereas
 * an unsupported conversion returns false and leaves the target as it was.
 */
#include "core/rtti/Values.h"

#include "core/rtti/Guid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace Orvex {
namespace ValuesTest_ {

// ---------------------------------------------------------------------------
// Text forms
// ---------------------------------------------------------------------------

TEST(ValuesText, NumbersAndBooleans) {
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(IntToString(INT32_MIN), "-2147483648");
    EXPECT_EQ(UIntToString(4294967295u), "4294967295");
    // Floats print with up to six significant digits and no trailing zeros, and the exponent has
    // at least three digits. So 1234567 becomes 1.23457e+006 and loses its last digit.
    EXPECT_EQ(FloatToString(0.1f), "0.1");
    EXPECT_EQ(FloatToString(1e-5f), "1e-005");
    EXPECT_EQ(FloatToString(1234567.0f), "1.23457e+006");
    EXPECT_EQ(FloatToString(0.5), "0.5");
    EXPECT_EQ(FloatToString(-3.0), "-3");
    EXPECT_EQ(BoolToString(true), "1");
    EXPECT_EQ(BoolToString(false), "0");
}

TEST(ValuesText, Vectors) {
    EXPECT_EQ(Vec2ToString(vec2{1.0f, -2.5f}), "1:-2.5");
    EXPECT_EQ(Vec3ToString(vec3{0.0f, 1e7f, 0.25f}), "0:1e+007:0.25");
    EXPECT_EQ(ColorToString(color{1.0f, 0.5f, 0.0f, 1.0f}), "1:0.5:0:1");
}

TEST(ValuesText, StringToBool) {
    // The word is matched without regard to case, but as a whole.
    for (const char* yes : {"1", "true", "TRUE", "True", "tRuE"})
        EXPECT_TRUE(StringToBool(yes)) << yes;
    // Nothing is trimmed and no number is parsed, so " 1" and "2" are false here, although a
    // nonzero integer variant converts to true.
    for (const char* no : {"0", "", "yes", " 1", "1 ", "truex", "t", "2"})
        EXPECT_FALSE(StringToBool(no)) << no;
    EXPECT_FALSE(StringToBool(static_cast<const char*>(nullptr)));
}

// Reading is decimal, skips leading blanks and stops at the first character that doesn't fit:
// "12abc" gives 12, and "0x10" gives 0 because it stops at the x. Values out of range clamp to the
// int32 limits.
TEST(ValuesText, IntegersFromText) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // clang-format off
    const Case cases[] = {
        {"12abc", 12}, {"abc", 0}, {"0x10", 0}, {" -7", -7}, {"", 0}, {"+5", 5},
        {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(StringToInt(c.text), c.value) << c.text;
    // The signed result is reinterpreted as unsigned, so -1 wraps to 2^32 - 1.
    EXPECT_EQ(StringToUInt("-1"), 4294967295u);
    EXPECT_EQ(StringToUInt("4294967295"), 2147483647u); // atoi saturates first
}

TEST(ValuesText, FloatsFromText) {
    // Both exponent widths must be readable, since FloatToString writes three digits where other
    // writers commonly use two.
    EXPECT_EQ(StringToFloat("1.23457e+006"), 1234570.0f);
    EXPECT_EQ(StringToFloat("1.23457e+06"), 1234570.0f);
    EXPECT_EQ(StringToFloat("junk"), 0.0f);
    EXPECT_TRUE(std::isinf(StringToFloat("1e40")));
    EXPECT_DOUBLE_EQ(StringToDouble("0.1"), 0.1);
}

// An empty component and a missing separator differ: "1:" has its ':' and reads as 1 and 0, while
// "1" has none and loses even its first number. Surplus components are ignored.
TEST(ValuesText, VectorsFromText) {
    struct Case2 {
        const char* text;
        vec2 value;
    };
    const Case2 cases2[] = {
        {"1:2", {1, 2}}, {"1", {0, 0}},   {"1:", {1, 0}}, {"1:2:3", {1, 2}},
        {"a:b", {0, 0}}, {"1;2", {0, 0}}, {"", {0, 0}},   {" 1.5 : -2", {1.5f, -2}},
    };
    for (const auto& c : cases2)
        EXPECT_EQ(StringToVec2(c.text), c.value) << c.text;

    struct Case3 {
        const char* text;
        vec3 value;
    };
    const Case3 cases3[] = {
        {"1:2:3", {1, 2, 3}},
        {"1:2", {0, 0, 0}},
        {"1::3", {1, 0, 3}},
        {"1:2:3:4", {1, 2, 3}},
    };
    for (const auto& c : cases3)
        EXPECT_EQ(StringToVec3(c.text), c.value) << c.text;

    EXPECT_EQ(StringToVec4("1:0:0:1"), (color{1, 0, 0, 1}));
    EXPECT_EQ(StringToVec4("1:0:0"), (color{}));
    EXPECT_EQ(StringToVec2(static_cast<const char*>(nullptr)), (vec2{}));
}

// The rule for the components: each read as a number from its start, the
// next one starting after the first ':' from there; a missing ':' gives all
// zeros. The reader finds the ':' where the number stopped when it can.
TEST(ValuesText, ColourComponentsFollowTheRuleOnOddTexts) {
    // Plain restatement of the rule, used as the reference for StringToVec4. Since it reads
    // numbers with StringToFloat too, a mismatch points at how the text is split, not at number
    // parsing.
    auto byRule = [](const char* text) {
        float c[4] = {};
        const char* part = text;
        for (int k = 0; k < 4; ++k) {
            if (k) {
                // The search starts at the current component, so leftovers after a number are
                // skipped: in "1.5.5:2:3:4" the first component reads 1.5 and the second ".5" is
                // passed over on the way to the ':'.
                const char* colon = std::strchr(part, ':');
                if (!colon)
                    return color{};
                part = colon + 1;
            }
            c[k] = StringToFloat(part);
        }
        return color{c[0], c[1], c[2], c[3]};
    };
    const char* texts[] = {"0.5:0.25:1:0.75",   "::1:2",          ":::",         "1 :2 :3 :4",
                           " 1: 2: 3: 4",       "1x:2y:3z:4",     "nan:1:2:3",   "nan(7):1:2:3",
                           "inf:-inf:1e5:2e-3", "0x1p3:0x10:1:2", "-:+:.:e",     "1e:2E+:3:4",
                           "1:2:3:4:5",         "1.5.5:2:3:4",    "1e400:1:2:3", "-0:0:-0.0:1"};
    for (const char* text : texts) {
        const color expected = byRule(text);
        const color read = StringToVec4(text);
        const float e4[4] = {expected.r, expected.g, expected.b, expected.a};
        const float r4[4] = {read.r, read.g, read.b, read.a};
        for (int k = 0; k < 4; ++k) {
            const float e = e4[k];
            const float r = r4[k];
            // Plain equality isn't enough here: NaN never equals itself, so two NaNs count as a
            // match, and -0 equals 0, so the sign bit is compared as well.
            EXPECT_TRUE((std::isnan(e) && std::isnan(r)) || (e == r && std::signbit(e) == std::signbit(r)))
                << text << " component " << k;
        }
    }
}

TEST(ValuesText, RoundTripKeepsSixDigits) {
    const float samples[] = {0.1f, 1234567.0f, -3.25e-7f, 1e30f, 42.0f};
    for (float f : samples) {
        float back = StringToFloat(FloatToString(f));
        // Rounding to six significant digits costs at most 5e-6 of the value, which the 1e-5
        // tolerance covers. For example, 1234567 comes back as 1234570, off by 3 where about 12 is
        // allowed.
        EXPECT_NEAR(back, f, std::fabs(f) * 1e-5f) << f;
    }
}

// ---------------------------------------------------------------------------
// Simple values
// ---------------------------------------------------------------------------

TEST(ValuesSimple, TextFormsPerType) {
    // Unlike UIntToString, the stored unsigned value is written in signed form, so 4294967295
    // appears as "-1". Reading "-1" wraps back to the same value, which keeps the round trip
    // intact.
    CSimpleValue<unsigned int> u(4294967295u);
    std::string text;
    EXPECT_TRUE(u.ToText(text));
    EXPECT_EQ(text, "-1");
    EXPECT_TRUE(u.SetFromText("-1", 0));
    EXPECT_EQ(u.Get(), 4294967295u);

    CSimpleValue<float> f(0.1f);
    EXPECT_TRUE(f.ToText(text));
    EXPECT_EQ(text, "0.1");
    EXPECT_TRUE(f.SetFromText("1e-005", 0));
    EXPECT_FLOAT_EQ(f.Get(), 1e-5f);

    CSimpleValue<bool> b;
    EXPECT_TRUE(b.SetFromText("TRUE", 0));
    EXPECT_TRUE(b.Get());
    EXPECT_TRUE(b.ToText(text));
    EXPECT_EQ(text, "1");

    CSimpleValue<std::string> s;
    EXPECT_TRUE(s.Get().empty());
    // Strings are kept verbatim, so separators such as '|' and ':' have no meaning here.
    EXPECT_TRUE(s.SetFromText("a|b: c", 7));
    EXPECT_TRUE(s.ToText(text));
    EXPECT_EQ(text, "a|b: c");

    CSimpleValue<vec3> v;
    // Success doesn't mean the text was well formed: with one component missing the call still
    // returns true and stores zeros.
    EXPECT_TRUE(v.SetFromText("1:2", 0));
    EXPECT_EQ(v.Get(), (vec3{}));
    EXPECT_TRUE(v.SetFromText("1:2:3", 0));
    EXPECT_TRUE(v.ToText(text));
    EXPECT_EQ(text, "1:2:3");

    CSimpleValue<color> c;
    EXPECT_TRUE(c.SetFromText("0.5:0.25:1:0", 0));
    EXPECT_TRUE(c.ToText(text));
    EXPECT_EQ(text, "0.5:0.25:1:0");

    CSimpleValue<int> i;
    EXPECT_TRUE(i.SetFromText("12abc", 0));
    EXPECT_EQ(i.Get(), 12);
}

// Both directions must refuse without side effects: the output string keeps its old content and
// the quaternion its old components, even though the text has four valid numbers.
TEST(ValuesSimple, QuaternionHasNoTextForm) {
    CSimpleValue<quaternion> q(quaternion{1, 2, 3, 4});
    std::string text = "unchanged";
    EXPECT_FALSE(q.ToText(text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_FALSE(q.SetFromText("1:2:3:4", 0));
    EXPECT_EQ(q.Get(), (quaternion{1, 2, 3, 4}));
}

TEST(ValuesSimple, SetValueCloneAndAddress) {
    auto value = std::make_shared<CSimpleValue<vec2>>();
    vec2 source{3, 4};
    // The source is passed as a bare address, so the caller must make sure it points at the type
    // the value holds. Null is refused.
    EXPECT_TRUE(value->SetValue(&source, 9));
    EXPECT_FALSE(value->SetValue(nullptr, 0));
    EXPECT_EQ(*static_cast<vec2*>(value->GetAddress()), source);

    std::shared_ptr<IValue> copy = value->Clone();
    ASSERT_TRUE(copy);
    // Changing the original after the clone shows that the copy has its own storage.
    value->Get() = vec2{0, 0};
    EXPECT_EQ(*static_cast<vec2*>(copy->GetAddress()), source);
    EXPECT_NE(copy->GetAddress(), value->GetAddress());
}

// A plain value takes part in the element interface but has no elements: it reports a count of 0,
// refuses every edit, and leaves both the output text and its own value alone.
TEST(ValuesSimple, ElementOperationsDoNothing) {
    CSimpleValue<int> v(5);
    std::string text = "keep";
    int element = 1;
    EXPECT_FALSE(v.GetElementText(0, text));
    EXPECT_EQ(text, "keep");
    EXPECT_FALSE(v.AppendElementFromText("1"));
    EXPECT_FALSE(v.RemoveLastElement());
    EXPECT_FALSE(v.InsertDefaultElement(0));
    EXPECT_FALSE(v.InsertElementFromText(0, "1"));
    EXPECT_FALSE(v.SetElementFromText(0, "1"));
    EXPECT_FALSE(v.ResizeElements(3));
    EXPECT_FALSE(v.EraseElement(0));
    EXPECT_FALSE(v.MoveElementDown(0));
    EXPECT_FALSE(v.MoveElementUp(0));
    EXPECT_EQ(v.GetElementCount(), 0u);
    EXPECT_FALSE(v.GetElement(0, &element));
    EXPECT_FALSE(v.AppendElement(&element));
    EXPECT_FALSE(v.InsertElement(0, &element));
    EXPECT_FALSE(v.SetElement(0, &element));
    EXPECT_EQ(v.Get(), 5);
}

// ---------------------------------------------------------------------------
// Variants
// ---------------------------------------------------------------------------

// Which conversions a variant answers, as a bit set in slot order.
constexpr unsigned kColor = 1 << 0, kQuat = 1 << 1, kVec3 = 1 << 2, kVec2 = 1 << 3, kByte = 1 << 4, kText = 1 << 5,
                   kBool = 1 << 6, kDouble = 1 << 7, kFloat = 1 << 8, kUnsigned = 1 << 9, kInt = 1 << 10;

// Calls each listed conversion once and records only whether it succeeded, which is why the
// targets start without values. AsGuid isn't probed, so the string's identifier conversion doesn't
// show up in the sets.
unsigned ConversionsOf(const IVariant& v) {
    color c;
    quaternion q;
    vec3 v3;
    vec2 v2;
    uint8_t by;
    std::string t;
    bool b;
    double d;
    float f;
    uint32_t u;
    int32_t i;
    unsigned set = 0;
    set |= v.AsColor(&c) ? kColor : 0;
    set |= v.AsQuaternion(&q) ? kQuat : 0;
    set |= v.AsVec3(&v3) ? kVec3 : 0;
    set |= v.AsVec2(&v2) ? kVec2 : 0;
    set |= v.AsByte(&by) ? kByte : 0;
    set |= v.AsText(&t) ? kText : 0;
    set |= v.AsBool(&b) ? kBool : 0;
    set |= v.AsDouble(&d) ? kDouble : 0;
    set |= v.AsFloat(&f) ? kFloat : 0;
    set |= v.AsUnsigned(&u) ? kUnsigned : 0;
    set |= v.AsInt(&i) ? kInt : 0;
    return set;
}

// Sets are compared for equality, so a conversion gained fails the test just as one lost does. The
// table isn't symmetric: int converts to bool but bool doesn't convert to int, and vec2, vec3 and
// color don't convert into one another.
TEST(ValuesVariant, ConversionTable) {
    bool b = true;
    int i = 3;
    unsigned int u = 3;
    float f = 1.5f;
    double d = 1.5;
    std::string s = "1";
    vec2 v2;
    vec3 v3;
    color c;
    quaternion q;
    const unsigned kNumeric = kByte | kText | kBool | kDouble | kFloat | kUnsigned | kInt;
    EXPECT_EQ(ConversionsOf(CVariantImpl<bool>(&b)), kBool | kText);
    EXPECT_EQ(ConversionsOf(CVariantImpl<int>(&i)), kNumeric);
    EXPECT_EQ(ConversionsOf(CVariantImpl<unsigned int>(&u)), kNumeric);
    EXPECT_EQ(ConversionsOf(CVariantImpl<float>(&f)), kNumeric);
    EXPECT_EQ(ConversionsOf(CVariantImpl<double>(&d)), kNumeric);
    EXPECT_EQ(ConversionsOf(CVariantImpl<std::string>(&s)),
              kColor | kVec3 | kVec2 | kText | kBool | kDouble | kFloat | kUnsigned | kInt);
    EXPECT_EQ(ConversionsOf(CVariantImpl<vec2>(&v2)), kVec2 | kText);
    EXPECT_EQ(ConversionsOf(CVariantImpl<vec3>(&v3)), kVec3 | kText);
    EXPECT_EQ(ConversionsOf(CVariantImpl<color>(&c)), kColor | kText);
    EXPECT_EQ(ConversionsOf(CVariantImpl<quaternion>(&q)), kQuat);
    // A flag answers like a number, not like a bool, although it stands for a single bit.
    unsigned word = 0;
    EXPECT_EQ(ConversionsOf(CFlagVariantImpl<unsigned int>(&word, 1)), kNumeric);
}

TEST(ValuesVariant, FailedConversionLeavesTargetUntouched) {
    bool b = true;
    CVariantImpl<bool> variant(&b);
    int32_t target = 77;
    EXPECT_FALSE(variant.AsInt(&target));
    EXPECT_EQ(target, 77);
    // A null target fails even for the variant's own type.
    EXPECT_FALSE(variant.AsBool(nullptr));
    EXPECT_FALSE(variant.AsReference(nullptr));
    EXPECT_FALSE(variant.AsGuid(nullptr));
}

TEST(ValuesVariant, IntegerConversions) {
    int i = -2;
    CVariantImpl<int> iv(&i);
    bool b = false;
    uint32_t u = 0;
    uint8_t by = 0;
    std::string t;
    EXPECT_TRUE(iv.AsBool(&b));
    EXPECT_TRUE(b);
    // Narrowing keeps the low bits: -2 becomes 2^32 - 2 as unsigned and 0xFE as a byte.
    EXPECT_TRUE(iv.AsUnsigned(&u));
    EXPECT_EQ(u, 4294967294u);
    EXPECT_TRUE(iv.AsByte(&by));
    EXPECT_EQ(by, 0xFE);
    EXPECT_TRUE(iv.AsText(&t));
    EXPECT_EQ(t, "-2");
    // The variant reads through its pointer at each call, so it sees the new value without being
    // rebuilt.
    i = 0;
    EXPECT_TRUE(iv.AsBool(&b));
    EXPECT_FALSE(b);

    unsigned int big = 4294967295u;
    CVariantImpl<unsigned int> uv(&big);
    double d = 0;
    int32_t asInt = 0;
    EXPECT_TRUE(uv.AsDouble(&d));
    EXPECT_EQ(d, 4294967295.0);
    EXPECT_TRUE(uv.AsInt(&asInt));
    EXPECT_EQ(asInt, -1);
    EXPECT_TRUE(uv.AsText(&t));
    EXPECT_EQ(t, "-1");
}

TEST(ValuesVariant, FloatConversionsTruncate) {
    float f = -1.5f;
    CVariantImpl<float> fv(&f);
    int32_t i = 0;
    uint32_t u = 0;
    uint8_t by = 0;
    EXPECT_TRUE(fv.AsInt(&i));
    EXPECT_EQ(i, -1);
    // The fraction is dropped toward zero first and the integer wraps afterwards: -1.5 becomes -1,
    // then 4294967295. Likewise 300.7 below becomes 300, whose low eight bits are 44.
    EXPECT_TRUE(fv.AsUnsigned(&u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_TRUE(fv.AsByte(&by));
    EXPECT_EQ(by, 0xFF);

    f = 300.7f;
    EXPECT_TRUE(fv.AsByte(&by));
    EXPECT_EQ(by, 300 & 0xFF);

    f = 3e9f; // beyond int32, inside int64
    EXPECT_TRUE(fv.AsInt(&i));
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_TRUE(fv.AsUnsigned(&u));
    EXPECT_EQ(u, 3000000000u);

    bool b = false;
    // NaN counts as true because it compares unequal to zero, and as an integer it gives
    // INT32_MIN, just like a value out of range.
    f = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(fv.AsBool(&b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(fv.AsInt(&i));
    EXPECT_EQ(i, INT32_MIN);

    double d = 1e300;
    CVariantImpl<double> dv(&d);
    float asFloat = 0;
    std::string t;
    EXPECT_TRUE(dv.AsFloat(&asFloat));
    EXPECT_TRUE(std::isinf(asFloat));
    // The text is made from the double itself; going through float would have produced infinity,
    // as AsFloat does.
    EXPECT_TRUE(dv.AsText(&t));
    EXPECT_EQ(t, "1e+300");
}

TEST(ValuesVariant, StringConversions) {
    std::string s = "1:0:0:1";
    CVariantImpl<std::string> sv(&s);
    color c;
    EXPECT_TRUE(sv.AsColor(&c));
    EXPECT_EQ(c, (color{1, 0, 0, 1}));
    quaternion q{9, 9, 9, 9};
    // The text has four components, yet a string never yields a quaternion, so the target keeps
    // its nines.
    EXPECT_FALSE(sv.AsQuaternion(&q));
    EXPECT_EQ(q, (quaternion{9, 9, 9, 9}));
    uint8_t by = 5;
    EXPECT_FALSE(sv.AsByte(&by));
    EXPECT_EQ(by, 5);

    s = "True";
    bool b = false;
    EXPECT_TRUE(sv.AsBool(&b));
    EXPECT_TRUE(b);
    s = "-1";
    uint32_t u = 0;
    EXPECT_TRUE(sv.AsUnsigned(&u));
    EXPECT_EQ(u, 4294967295u);
    s = "2.5e1x";
    double d = 0;
    EXPECT_TRUE(sv.AsDouble(&d));
    EXPECT_EQ(d, 25.0);
    s = "1:2";
    // The fives show the difference from a refused conversion: AsVec3 succeeds on the short text
    // and overwrites the target with zeros.
    vec3 v3{5, 5, 5};
    EXPECT_TRUE(sv.AsVec3(&v3));
    EXPECT_EQ(v3, (vec3{}));
}

TEST(ValuesVariant, StringToIdentifier) {
    std::string s = "-1:2:3:4:5:6:7:8:9:10:11";
    CVariantImpl<std::string> sv(&s);
    LORQ_GUID id;
    // Preset to a nonzero value so that the check below proves the conversion resets the tag,
    // which isn't part of the eleven numbers in the text.
    id.tag = 99;
    EXPECT_TRUE(sv.AsGuid(&id));
    EXPECT_EQ(id.data1, -1);
    EXPECT_EQ(id.data2, 2);
    EXPECT_EQ(id.data4[7], 11);
    EXPECT_EQ(id.tag, 0u);
    // Too few numbers still count as success but give the null identifier, with nothing left over
    // from the previous one.
    s = "1:2:3";
    EXPECT_TRUE(sv.AsGuid(&id));
    EXPECT_TRUE(id.IsNull());
}

TEST(ValuesVariant, FlagBit) {
    unsigned int word = 0x0C;
    // The mask 0x08 picks one bit of 0x0C, which is set. The variant reports it as 1, not as the
    // masked value 8.
    CFlagVariantImpl<unsigned int> flag(&word, 0x08);
    int32_t i = 0;
    std::string t;
    float f = 0;
    EXPECT_TRUE(flag.AsInt(&i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(flag.AsText(&t));
    EXPECT_EQ(t, "1");
    EXPECT_TRUE(flag.AsFloat(&f));
    EXPECT_EQ(f, 1.0f);
    vec2 v{7, 7};
    EXPECT_FALSE(flag.AsVec2(&v));
    EXPECT_EQ(v, (vec2{7, 7}));

    // The clone freezes the bit's state rather than the word, so clearing the word turns the flag
    // to "0" while the snapshot stays true.
    std::shared_ptr<IVariant> snapshot = flag.Clone();
    ASSERT_TRUE(snapshot);
    word = 0;
    EXPECT_TRUE(flag.AsText(&t));
    EXPECT_EQ(t, "0");
    bool b = false;
    EXPECT_TRUE(snapshot->AsBool(&b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(snapshot->AsInt(&i)); // a bool variant
}

TEST(ValuesVariant, CloneOwnsACopy) {
    std::string s = "before";
    CVariantImpl<std::string> view(&s);
    std::shared_ptr<IVariant> copy = view.Clone();
    ASSERT_TRUE(copy);
    s = "after";
    std::string t;
    EXPECT_TRUE(copy->AsText(&t));
    EXPECT_EQ(t, "before");
    EXPECT_TRUE(view.AsText(&t));
    EXPECT_EQ(t, "after");

    // A copy of an owning variant points at its own storage.
    CVariantValImpl<int> held(5);
    CVariantValImpl<int> second(held);
    held.Get() = 6;
    int32_t i = 0;
    EXPECT_TRUE(second.AsInt(&i));
    EXPECT_EQ(i, 5);
    // If copying merely duplicated the pointer, second would still read held's storage and would
    // have returned 6 above.
    EXPECT_EQ(second.GetPointer(), &second.Get());

    // With no storage behind it, a variant can't be cloned and its conversions fail, so callers
    // must check the pointer that Clone returns.
    CVariantImpl<int> empty(nullptr);
    EXPECT_FALSE(empty.Clone());
    EXPECT_FALSE(empty.AsInt(&i));
}

// Comparison follows floating-point rules rather than raw bytes, so a NaN is unequal to itself,
// and one NaN component makes a whole vector unequal to an identical one.
TEST(ValuesTraits, EqualityIsExact) {
    EXPECT_TRUE(ValueTraits<float>::Equal(1.0f, 1.0f));
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(ValueTraits<float>::Equal(nan, nan));
    EXPECT_FALSE(ValueTraits<vec2>::Equal(vec2{nan, 0}, vec2{nan, 0}));
    EXPECT_TRUE(ValueTraits<std::string>::Equal("a", "a"));
    EXPECT_EQ(ValueTraits<vec3>::kType, VT_VEC3);
    EXPECT_EQ(ValueTraits<unsigned int>::kType, VT_UINT32);
}

} // namespace ValuesTest_
} // namespace Orvex
