// An independent CRC for the tests: polynomial long division one bit at a
// time, no tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace crctest {

inline std::uint16_t bitwiseCrc(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0,
                                std::uint16_t poly = 0x1021) {
    for (std::uint8_t b : bytes)
        for (int bit = 7; bit >= 0; --bit) {
            bool top = ((crc >> 15) & 1) != ((b >> bit) & 1);
            crc = static_cast<std::uint16_t>(crc << 1);
            if (top) crc ^= poly;
        }
    return crc;
}

inline std::uint16_t bitwiseCrc(std::string_view text) {
    return bitwiseCrc({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace crctest
