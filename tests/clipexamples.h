// The clip effect's worked examples at its initial settings (0.1 for every
// parameter): input samples and the outputs they give, as bit patterns.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t exampleInputs[] = {0x3DCCCCCD, 0x3F000000, 0xBF000000, 0x3E4CCCCD,
                                                  0x3D75C28F};
inline constexpr std::uint32_t exampleOutputs[] = {0x3BF5C290, 0x3C75C290, 0xBC75C290, 0x3C75C290,
                                                   0x3B9374BC};
