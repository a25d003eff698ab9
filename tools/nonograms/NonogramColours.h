#pragma once

// How far apart two puzzle colours look to a player, for the rule that the colours of one puzzle must read
// apart: at 1x on the small clue digits (so they differ in hue or colourfulness, not in lightness alone), and
// to a player with weak red-green vision.
//
// Differences are CIEDE2000 on CIELAB (D65 white). The simulation of deuteranopia is the matrix of Machado,
// Oliveira and Fernandes (2009) at full severity, applied to linear sRGB and clipped to the displayable
// range.
#include <cstdint>

struct SLab
{
    double l = 0.0;
    double a = 0.0;
    double b = 0.0;
};

// 0xRRGGBB.
SLab LabOfRgb(uint32_t rgb);
// The colour a deuteranope sees in place of 0xRRGGBB.
SLab DeuteranopeLabOfRgb(uint32_t rgb);
double CieDe2000(const SLab& first, const SLab& second);

struct SColourDifference
{
    // CIEDE2000 with the lightness difference left out.
    double hueAndChroma = 0.0;
    // CIEDE2000 of the two colours as a deuteranope sees them, lightness included.
    double deuteranopia = 0.0;
};

SColourDifference CompareColours(uint32_t firstRgb, uint32_t secondRgb);

// Below these two colours of one puzzle are too close.
constexpr double MIN_HUE_AND_CHROMA_DIFFERENCE = 10.0;
constexpr double MIN_DEUTERANOPIA_DIFFERENCE = 15.0;

bool ColoursReadApart(const SColourDifference& difference);
