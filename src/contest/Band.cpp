#include "contest/Band.h"

#include <charconv>
#include <string>

#include "geo/NumberText.h"

namespace contest {

namespace {

struct BandInfo {
    Band band;
    std::string_view adif;
    std::string_view cabrillo;
    std::string_view edi;
    int32_t nominal;
    double lowMHz, highMHz;  // ADIF's band edges
};

constexpr BandInfo kBands[] = {
    {Band::M6, "6m", "50", "50 MHz", 50, 50, 54},
    {Band::M4, "4m", "70", "70 MHz", 70, 70, 71},
    {Band::M2, "2m", "144", "144 MHz", 144, 144, 148},
    {Band::M1_25, "1.25m", "222", "222 MHz", 222, 222, 225},
    {Band::Cm70, "70cm", "432", "432 MHz", 432, 420, 450},
    {Band::Cm33, "33cm", "902", "902 MHz", 902, 902, 928},
    {Band::Cm23, "23cm", "1.2G", "1,3 GHz", 1296, 1240, 1300},
    {Band::Cm13, "13cm", "2.3G", "2,3 GHz", 2304, 2300, 2450},
    {Band::Cm9, "9cm", "3.4G", "3,4 GHz", 3400, 3300, 3500},
    {Band::Cm6, "6cm", "5.7G", "5,7 GHz", 5760, 5650, 5925},
    {Band::Cm3, "3cm", "10G", "10 GHz", 10368, 10000, 10500},
    {Band::Cm1_25, "1.25cm", "24G", "24 GHz", 24048, 24000, 24250},
    {Band::Mm6, "6mm", "47G", "47 GHz", 47088, 47000, 47200},
    {Band::Mm4, "4mm", "75G", "76 GHz", 76032, 75500, 81000},
    {Band::Mm2_5, "2.5mm", "122G", "122 GHz", 122250, 119980, 123000},
    {Band::Mm2, "2mm", "134G", "134 GHz", 134928, 134000, 149000},
    {Band::Mm1, "1mm", "241G", "248 GHz", 241920, 241000, 250000},
    {Band::Light, "submm", "LIGHT", "", 0, 300000, 7500000000},
};

const BandInfo* infoOf(Band band) {
    for (const BandInfo& info : kBands) {
        if (info.band == band) return &info;
    }
    return nullptr;
}

// A plain decimal number, "." or "," as the separator; nothing else around it.
bool parseNumber(std::string_view text, double& value) {
    if (text.empty() || text.size() > 24) return false;
    std::string copy(text);
    for (char& c : copy) {
        if (c == ',') c = '.';
    }
    const char* end = copy.data() + copy.size();
    const auto [ptr, ec] = std::from_chars(copy.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

Band bandOfTokens(std::string_view text, std::string_view BandInfo::*column) {
    for (const BandInfo& info : kBands) {
        const std::string_view name = info.*column;
        if (!name.empty() && name.size() == text.size() &&
            number_text::equalsIgnoringCase(name, text))
            return info.band;
    }
    return Band::Unknown;
}

}  // namespace

std::string_view adifName(Band band) {
    const BandInfo* info = infoOf(band);
    return info ? info->adif : std::string_view();
}

int32_t nominalMHz(Band band) {
    const BandInfo* info = infoOf(band);
    return info ? info->nominal : 0;
}

std::string_view ediName(Band band) {
    const BandInfo* info = infoOf(band);
    return info ? info->edi : std::string_view();
}

Band bandOfMHz(double mhz) {
    for (const BandInfo& info : kBands) {
        if (mhz >= info.lowMHz && mhz <= info.highMHz) return info.band;
    }
    return Band::Unknown;
}

Band bandOfAdifName(std::string_view name) { return bandOfTokens(trimmed(name), &BandInfo::adif); }

Band bandOfCabrillo(std::string_view token) {
    const Band named = bandOfTokens(token, &BandInfo::cabrillo);
    if (named != Band::Unknown) return named;
    double khz = 0;
    return parseNumber(token, khz) && khz >= 1000 ? bandOfMHz(khz / 1000) : Band::Unknown;
}

Band bandOfEdi(std::string_view text) {
    text = trimmed(text);
    const Band named = bandOfAdifName(text);
    if (named != Band::Unknown) return named;
    const Band token = bandOfTokens(text, &BandInfo::cabrillo);
    if (token != Band::Unknown) return token;
    double scale = 1;  // a bare number is MHz
    if (text.size() > 3) {
        const std::string_view unit = text.substr(text.size() - 3);
        if (number_text::equalsIgnoringCase(unit, "MHz")) text = text.substr(0, text.size() - 3);
        if (number_text::equalsIgnoringCase(unit, "GHz")) {
            scale = 1000;
            text = text.substr(0, text.size() - 3);
        }
    }
    double value = 0;
    if (!parseNumber(trimmed(text), value)) return Band::Unknown;
    const Band band = bandOfMHz(value * scale);
    if (band != Band::Unknown || scale == 1) return band;
    // Loggers name some microwave bands by a rounded figure outside the band's edges ("1,2
    // GHz" for 23 cm), the figure of the Cabrillo token.
    for (const BandInfo& info : kBands) {
        double ghz = 0;
        if (info.cabrillo.ends_with('G') &&
            parseNumber(info.cabrillo.substr(0, info.cabrillo.size() - 1), ghz) && ghz == value)
            return info.band;
    }
    return Band::Unknown;
}

Band parseBand(std::string_view text) {
    text = trimmed(text);
    for (const BandInfo& info : kBands) {
        if (info.nominal > 0 && std::to_string(info.nominal) == text) return info.band;
    }
    Band band = bandOfAdifName(text);
    if (band == Band::Unknown) band = bandOfTokens(text, &BandInfo::cabrillo);
    if (band == Band::Unknown) band = bandOfEdi(text);
    return band;
}

}  // namespace contest
