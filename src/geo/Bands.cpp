#include "geo/Bands.h"

namespace bands {

namespace {

struct Band {
    uint64_t lowHz;
    uint64_t highHz;
    std::string_view name;
};

constexpr Band kBands[] = {
    {1'800'000, 2'000'000, "160m"},
    {3'500'000, 4'000'000, "80m"},
    {5'060'000, 5'450'000, "60m"},
    {7'000'000, 7'300'000, "40m"},
    {10'100'000, 10'150'000, "30m"},
    {14'000'000, 14'350'000, "20m"},
    {18'068'000, 18'168'000, "17m"},
    {21'000'000, 21'450'000, "15m"},
    {24'890'000, 24'990'000, "12m"},
    {28'000'000, 29'700'000, "10m"},
    {40'660'000, 40'700'000, "8m"},
    {50'000'000, 54'000'000, "6m"},
    {70'000'000, 71'000'000, "4m"},
    {144'000'000, 148'000'000, "2m"},
    {222'000'000, 225'000'000, "1.25m"},
    {420'000'000, 450'000'000, "70cm"},
    {902'000'000, 928'000'000, "33cm"},
    {1'240'000'000, 1'300'000'000, "23cm"},
    {2'300'000'000, 2'450'000'000, "13cm"},
    {3'300'000'000, 3'500'000'000, "9cm"},
    {5'650'000'000, 5'925'000'000, "6cm"},
    {10'000'000'000, 10'500'000'000, "3cm"},
    {24'000'000'000, 24'250'000'000, "1.25cm"},
};

}  // namespace

std::string_view bandName(uint64_t hz) {
    for (const Band& band : kBands) {
        if (hz >= band.lowHz && hz <= band.highHz) return band.name;
    }
    return {};
}

std::vector<std::string_view> bandNames() {
    std::vector<std::string_view> names;
    for (const Band& band : kBands) names.push_back(band.name);
    return names;
}

bool isBandName(std::string_view name) {
    for (const Band& band : kBands) {
        if (band.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            const char c =
                name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
            same = c == band.name[i];
        }
        if (same) return true;
    }
    return false;
}

}  // namespace bands
