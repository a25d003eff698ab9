#include "SinTable.h"

#include <cmath>

namespace ZEL
{

float g_SinTable[SIN_TABLE_SIZE] = {};

void FillSinTable()
{
    for (int i = 0; i < SIN_TABLE_SIZE; ++i)
    {
        // The angle in single precision, its sine in double, as the table has always been made.
        const float angle = static_cast<float>(i * 16) * 9.58738e-5f;
        g_SinTable[i] = static_cast<float>(std::sin(static_cast<double>(angle)));
    }
}

namespace
{
[[maybe_unused]] const bool s_SinTableFilled = (FillSinTable(), true);
} // namespace

} // namespace ZEL
