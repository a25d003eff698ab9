/*
 * Measures how far apart two 0xRRGGBB colours look. It decodes sRGB to linear light, maps that
 * through XYZ to CIELAB and takes the CIEDE2000 distance. For the red-green check, a matrix is
 * applied to the linear values first. CompareColours produces a hue-and-chroma distance with the
 * lightness difference removed, and a deuteranope distance. ColoursReadApart requires both to meet
 * their thresholds.
 */
#include "NonogramColours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace
{

using Linear = std::array<double, 3>;

// Piecewise sRGB decoding. Channel 128 gives c = 0.502, then ((0.502 + 0.055) / 1.055)^2.4 ≈
// 0.216.
double Linearise(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Linear LinearOfRgb(uint32_t rgb)
{
    return {Linearise(static_cast<int>((rgb >> 16) & 0xFF)), Linearise(static_cast<int>((rgb >> 8) & 0xFF)),
            Linearise(static_cast<int>(rgb & 0xFF))};
}

// X and Z are divided by the white's X and Z; the white's Y is 1. f is a cube root above EPSILON
// and linear below it, which avoids the cube root's infinite slope at 0. Linear white (1, 1, 1)
// gives L = 100 with a and b close to 0.
SLab LabOfLinear(const Linear& c)
{
    // sRGB primaries to XYZ, relative to the D65 white.
    const double x = (0.4124564 * c[0] + 0.3575761 * c[1] + 0.1804375 * c[2]) / 0.95047;
    const double y = 0.2126729 * c[0] + 0.7151522 * c[1] + 0.0721750 * c[2];
    const double z = (0.0193339 * c[0] + 0.1191920 * c[1] + 0.9503041 * c[2]) / 1.08883;
    const auto f = [](double t)
    {
        constexpr double EPSILON = 216.0 / 24389.0;
        constexpr double KAPPA = 24389.0 / 27.0;
        return t > EPSILON ? std::cbrt(t) : (KAPPA * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}
double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

SLab LabOfRgb(uint32_t rgb)
{
    return LabOfLinear(LinearOfRgb(rgb));
}

// The matrix works on linear values. Clamping to 0..1 keeps results inside the displayable range
// before the Lab step.
SLab DeuteranopeLabOfRgb(uint32_t rgb)
{
    static constexpr double DEUTERANOPIA[3][3] = {
        {0.367322, 0.860646, -0.227968},
        {0.280085, 0.672501, 0.047413},
        {-0.011820, 0.042940, 0.968881},
    };
    const Linear c = LinearOfRgb(rgb);
    Linear seen{};
    for (int i = 0; i < 3; ++i)
    {
        const double value =
            DEUTERANOPIA[i][0] * c[0] + DEUTERANOPIA[i][1] * c[1] + DEUTERANOPIA[i][2] * c[2];
        seen[static_cast<size_t>(i)] = std::clamp(value, 0.0, 1.0);
    }
    return LabOfLinear(seen);
}

double CieDe2000(const SLab& first, const SLab& second)
{
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double meanC7 = std::pow((c1 + c2) / 2.0, 7.0);
    const double g = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * first.a;
    const double a2 = (1.0 + g) * second.a;
    const double cp1 = std::hypot(a1, first.b);
    const double cp2 = std::hypot(a2, second.b);
    // A colour with a and b both zero gets hue 0, so atan2 is never asked for the angle of the
    // origin.
    const auto hue = [](double b, double a)
    { return a == 0.0 && b == 0.0 ? 0.0 : std::fmod(Degrees(std::atan2(b, a)) + 360.0, 360.0); };
    const double h1 = hue(first.b, a1);
    const double h2 = hue(second.b, a2);

    const double deltaL = second.l - first.l;
    const double deltaC = cp2 - cp1;
    double deltaHue = 0.0;
    // If either chroma is zero, the hue difference stays 0. Otherwise it wraps into -180..180: h1
    // = 350 and h2 = 10 give -340, which becomes +20.
    if (cp1 * cp2 != 0.0)
    {
        deltaHue = h2 - h1;
        if (deltaHue > 180.0)
        {
            deltaHue -= 360.0;
        }
        else if (deltaHue < -180.0)
        {
            deltaHue += 360.0;
        }
    }
    const double deltaH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Radians(deltaHue / 2.0));

    const double meanL = (first.l + second.l) / 2.0;
    const double meanCp = (cp1 + cp2) / 2.0;
    // When either chroma is zero, the mean hue is left as the plain sum. For h1 = 350 and h2 = 10,
    // the gap exceeds 180 and the sum is not below 360, so the mean is (360 - 360) / 2 = 0.
    double meanH = h1 + h2;
    if (cp1 * cp2 != 0.0)
    {
        if (std::abs(h1 - h2) <= 180.0)
        {
            meanH = (h1 + h2) / 2.0;
        }
        else
        {
            meanH = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
        }
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(meanH - 30.0)) + 0.24 * std::cos(Radians(2.0 * meanH)) +
                     0.32 * std::cos(Radians(3.0 * meanH + 6.0)) -
                     0.20 * std::cos(Radians(4.0 * meanH - 63.0));
    const double rotation = 30.0 * std::exp(-std::pow((meanH - 275.0) / 25.0, 2.0));
    const double meanCp7 = std::pow(meanCp, 7.0);
    const double rc = 2.0 * std::sqrt(meanCp7 / (meanCp7 + std::pow(25.0, 7.0)));
    const double sl =
        1.0 + 0.015 * std::pow(meanL - 50.0, 2.0) / std::sqrt(20.0 + std::pow(meanL - 50.0, 2.0));
    const double sc = 1.0 + 0.045 * meanCp;
    const double sh = 1.0 + 0.015 * meanCp * t;
    const double rt = -std::sin(Radians(2.0 * rotation)) * rc;
    const double l = deltaL / sl;
    const double c = deltaC / sc;
    const double h = deltaH / sh;
    // rt * c * h is the term that couples chroma and hue differences.
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

SColourDifference CompareColours(uint32_t firstRgb, uint32_t secondRgb)
{
    const SLab first = LabOfRgb(firstRgb);
    SLab second = LabOfRgb(secondRgb);
    SColourDifference difference;
    difference.deuteranopia = CieDe2000(DeuteranopeLabOfRgb(firstRgb), DeuteranopeLabOfRgb(secondRgb));
    // Giving second the first colour's lightness removes the lightness difference from
    // hueAndChroma only. The deuteranope distance above keeps it.
    second.l = first.l;
    difference.hueAndChroma = CieDe2000(first, second);
    return difference;
}

bool ColoursReadApart(const SColourDifference& difference)
{
    // Both thresholds must hold: a hue-and-chroma distance of 12 with a deuteranope distance of 14
    // fails.
    return difference.hueAndChroma >= MIN_HUE_AND_CHROMA_DIFFERENCE &&
           difference.deuteranopia >= MIN_DEUTERANOPIA_DIFFERENCE;
}
