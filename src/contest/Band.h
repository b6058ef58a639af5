// The amateur bands from 50 MHz up, as contest logs name them: ADIF band names ("2m", "23cm"),
// Cabrillo band tokens ("144", "1.2G", "LIGHT") and frequencies, EDI's PBand texts ("144 MHz",
// "1,3 GHz") and the nominal MHz an operator types ("1296"). Bands below 50 MHz are no
// band here: a contact on one is refused by the readers.
#pragma once

#include <cstdint>
#include <string_view>

namespace contest {

// In frequency order, so that sorting by band sorts by frequency.
enum class Band : uint8_t {
    Unknown,
    M6,
    M4,
    M2,
    M1_25,
    Cm70,
    Cm33,
    Cm23,
    Cm13,
    Cm9,
    Cm6,
    Cm3,
    Cm1_25,
    Mm6,
    Mm4,
    Mm2_5,
    Mm2,
    Mm1,
    Light,
};

// ADIF's name ("2m", "1.25cm", "submm" for light); "" for Unknown.
std::string_view adifName(Band band);

// The nominal frequency in MHz that operators name the band by (50, 144, 1296, 10368, ...);
// 0 for Light and Unknown.
int32_t nominalMHz(Band band);

// EDI's PBand text ("144 MHz", "1,3 GHz"); "" for Light and Unknown, which EDI has no name for.
std::string_view ediName(Band band);

// The band holding a frequency in MHz; Unknown outside every band.
Band bandOfMHz(double mhz);

// An ADIF BAND value, either case ("2M", "70cm"); Unknown for anything else.
Band bandOfAdifName(std::string_view name);

// A Cabrillo frequency token: "50", "144", "222", "432", "902", "1.2G" ... "241G", "LIGHT", or
// a frequency in kHz ("144205"); Unknown for anything else.
Band bandOfCabrillo(std::string_view token);

// An EDI PBand text in the forms the Region 1 log checkers take: a number with "." or ","
// and a unit MHz or GHz ("145 MHz", "1,3 GHz", "1.3GHz", "1,2 GHz"), a bare number of MHz
// ("144", "1296"), an ADIF band name ("2m") or a Cabrillo token ("1.2G"), either case;
// Unknown for anything else.
Band bandOfEdi(std::string_view text);

// What an operator types for a band: the nominal MHz ("1296"), the ADIF name ("23cm"), the
// Cabrillo token ("1.2G") or the EDI text; Unknown for anything else.
Band parseBand(std::string_view text);

}  // namespace contest
