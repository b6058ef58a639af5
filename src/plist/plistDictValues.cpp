#include <algorithm>
#include <utility>

#include "geo/NumberText.h"
#include "plist/Messages.h"
#include "plist/plistDictEntry.h"

namespace {

std::string colorText(const PlistColor& color) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t part : {color.red, color.green, color.blue}) {
        text.push_back(kHex[part >> 4]);
        text.push_back(kHex[part & 15]);
    }
    return text;
}

// One colour component: two characters read as "&h" + text.
uint8_t hexPart(std::string_view text) {
    const double value = number_text::CDbl("&h" + std::string(text));
    return static_cast<uint8_t>(std::clamp(number_text::toInt32(value), 0, 255));
}

// Field n (1-based) of text split at separator; "" when there are fewer fields.
std::string_view field(std::string_view text, char separator, int n) {
    for (; n > 1; --n) {
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos) return {};
        text.remove_prefix(at + 1);
    }
    return text.substr(0, text.find(separator));
}

}  // namespace

std::string plistDict::MakeTwo(int32_t n) {
    std::string text = number_text::Str(n);
    if (n < 10) text.insert(0, 1, '0');
    return text;
}

void plistDict::setScalar(std::string_view key, std::string_view typeName, std::string_view value) {
    Entry& entry = upsert(key);
    setType(entry, typeName);
    entry.setText(value);  // a container overwritten by SetData goes with its entry
    entry.setMark(0);
}

void plistDict::appendScalar(std::string_view typeName, std::string_view value) {
    if (!CheckArray()) return;
    indexOf = count();
    Entry& entry = upsert(number_text::Str(indexOf));
    setType(entry, typeName);
    entry.setText(value);
}

// ---- Setters ----

void plistDict::SetString(const std::string& key, const std::string& value) {
    if (CheckType(key, plist_types::kString) == 0) return;
    setScalar(key, plist_types::kString, value);
}

void plistDict::SetInteger(const std::string& key, double value) {
    if (CheckType(key, plist_types::kInteger) == 0) return;
    setScalar(key, plist_types::kInteger, number_text::Format(value, "-#"));
}

void plistDict::SetDouble(const std::string& key, double value) {
    if (CheckType(key, plist_types::kReal) == 0) return;
    setScalar(key, plist_types::kReal, number_text::Str(value));
}

void plistDict::SetReal(const std::string& key, double value) { SetDouble(key, value); }

void plistDict::SetBoolean(const std::string& key, bool value) {
    if (CheckType(key, plist_types::kBoolean) == 0) return;
    setScalar(key, plist_types::kBoolean, value ? "true" : "false");
}

void plistDict::SetDate(const std::string& key, const PlistDate& value) {
    if (CheckType(key, plist_types::kDate) == 0) return;
    setScalar(key, plist_types::kDate, value.text());
}

void plistDict::SetData(const std::string& key, const std::string& value) {
    setScalar(key, plist_types::kData, value);
}

void plistDict::SetColor(const std::string& key, const PlistColor& value) {
    if (CheckType(key, plist_types::kString) == 0) return;
    setScalar(key, plist_types::kString, colorText(value));
}

// ---- Appenders ----

void plistDict::AppendInteger(int32_t value) {
    appendScalar(plist_types::kInteger, number_text::Str(value));
}

void plistDict::AppendBoolean(bool value) {
    appendScalar(plist_types::kBoolean, value ? "true" : "false");
}

void plistDict::AppendDouble(double value) {
    appendScalar(plist_types::kReal, number_text::Str(value));
}

void plistDict::AppendString(const std::string& value) {
    appendScalar(plist_types::kString, value);
}

void plistDict::AppendData(const std::string& value) { appendScalar(plist_types::kData, value); }

void plistDict::AppendDate(const PlistDate& value) {
    appendScalar(plist_types::kDate, value.text());
}

void plistDict::AppendColor(const PlistColor& value) {
    appendScalar(plist_types::kString, colorText(value));
}

// ---- Getters ----

std::string plistDict::GetValue(const std::string& key, const std::string& defaultValue) {
    if (!Exists(key)) SetString(key, defaultValue);
    SetError(false, "");
    const Entry* entry = find(key);
    if (entry && entry->hasValue()) return std::string(entry->text());
    SetError(true, plist_messages::keyMissing(key));
    return "";
}

std::string plistDict::GetValue(const std::string& key) { return GetValue(key, ""); }

std::string plistDict::GetString(const std::string& key, const std::string& defaultValue) {
    return GetValue(key, defaultValue);
}

std::string plistDict::GetString(const std::string& key) { return GetValue(key, ""); }

std::string plistDict::GetData(const std::string& key, const std::string& defaultValue) {
    return GetValue(key, defaultValue);
}

std::string plistDict::GetData(const std::string& key) { return GetValue(key, ""); }

double plistDict::GetDouble(const std::string& key, double defaultValue) {
    if (!Exists(key)) SetDouble(key, defaultValue);
    if (!TypeOK(key)) return 0;
    if (plist_types::is(types.at(key), plist_types::kDate)) {
        SetError(true, plist_messages::typeMismatch(key, plist_types::kDate));
        return -1;
    }
    return number_text::CDbl(GetValue(key));
}

double plistDict::GetDouble(const std::string& key) { return GetDouble(key, 0); }

double plistDict::GetReal(const std::string& key, double defaultValue) {
    return GetDouble(key, defaultValue);
}

double plistDict::GetReal(const std::string& key) { return GetDouble(key, 0); }

int32_t plistDict::GetInteger(const std::string& key, int32_t defaultValue) {
    if (!Exists(key)) SetInteger(key, defaultValue);
    return number_text::toInt32(GetDouble(key, 0));
}

int32_t plistDict::GetInteger(const std::string& key) { return GetInteger(key, 0); }

bool plistDict::GetBoolean(const std::string& key, bool defaultValue) {
    if (!Exists(key)) SetBoolean(key, defaultValue);
    const std::string& type = types.at(key);
    if (!plist_types::is(type, plist_types::kBoolean)) {
        SetError(true, plist_messages::typeMismatch(key, type));
        return false;
    }
    return number_text::equalsIgnoringCase(values.at(key), "true");
}

bool plistDict::GetBoolean(const std::string& key) { return GetBoolean(key, true); }

PlistColor plistDict::GetColor(const std::string& key, const PlistColor& defaultValue) {
    if (!Exists(key)) SetColor(key, defaultValue);
    const std::string& type = types.at(key);
    if (!plist_types::is(type, plist_types::kString)) {
        SetError(true, plist_messages::typeMismatch(key, type));
        return {};
    }
    const std::string stored = values.at(key);
    const std::string_view text = stored;
    const std::string_view green = text.size() > 2 ? text.substr(2, 2) : std::string_view();
    const std::string_view blue = text.substr(text.size() > 2 ? text.size() - 2 : 0);
    return {hexPart(text.substr(0, 2)), hexPart(green), hexPart(blue)};
}

PlistColor plistDict::GetColor(const std::string& key) { return GetColor(key, PlistColor{}); }

std::optional<PlistDate> plistDict::GetDate(const std::string& key, const PlistDate& defaultValue) {
    if (!Exists(key)) SetDate(key, defaultValue);
    if (!TypeOK(key)) return std::nullopt;
    PlistDate date = PlistDate::now();
    const std::string text = values.at(key);
    std::string_view datePart = text;
    std::string_view timePart;
    if (const std::size_t t = datePart.find('T'); t != std::string_view::npos) {
        timePart = datePart.substr(t + 1);
        datePart = datePart.substr(0, t);
    }
    if (!timePart.empty() && timePart.back() == 'Z') timePart.remove_suffix(1);
    const std::string monthDayYear = std::string(field(datePart, '-', 2)) + "/" +
                                     std::string(field(datePart, '-', 3)) + "/" +
                                     std::string(field(datePart, '-', 1));
    const std::optional<PlistDate> day = PlistDate::fromMonthDayYear(monthDayYear);
    if (!day) {
        SetError(true, plist_messages::badDate(key, text));
        return date;
    }
    date = *day;
    if (!timePart.empty()) {
        // Out-of-range clock fields are held to the nearest valid time of the same day.
        const auto part = [&](int n, int32_t highest) {
            return std::clamp(number_text::toInt32(number_text::CDbl(field(timePart, ':', n))), 0,
                              highest);
        };
        date.hour = part(1, 23);
        date.minute = part(2, 59);
        date.second = part(3, 59);
    }
    return date;
}

std::optional<PlistDate> plistDict::GetDate(const std::string& key) {
    return GetDate(key, PlistDate::now());
}
