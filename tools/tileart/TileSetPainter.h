#pragma once

// Draws the 55 pictures of one tile set: the bones, their overlays and every face. All bones and overlays
// share one size; the faces are smaller and sit on the bone's top face at kFaceX, kFaceY.
#include "Canvas.h"
#include "GlyphFont.h"

#include <string>
#include <vector>

// The bone: a top face of 67 x 93 px (50 x 70 units at the tiles' 0.75 scale) whose body shows kDepthX px on
// the left and kDepthY px at the bottom, with a one-pixel margin all round.
constexpr int kTopWidth = 67;
constexpr int kTopHeight = 93;
constexpr int kDepthX = 6;
constexpr int kDepthY = 7;
constexpr int kBoneWidth = 1 + kDepthX + kTopWidth + 1;
constexpr int kBoneHeight = 1 + kTopHeight + kDepthY + 1;
constexpr int kTopX = 1 + kDepthX;
constexpr int kTopY = 1;
constexpr int kFaceWidth = kTopWidth - 4;
constexpr int kFaceHeight = kTopHeight - 4;
// Where a face lands on the bone when both are centred and the face is moved by the suit offset.
constexpr int kFaceX = kTopX + 2;
constexpr int kFaceY = kTopY + 2;

// The colours of one bone kind: the top face (light, shaded) and the body (near the top, far from it).
struct SBoneColours
{
    SColour top;
    SColour topShade;
    SColour rim;
    SColour sideNear;
    SColour sideFar;
};

struct STileStyle
{
    int set = 1;
    // Classic bones have an ivory layer over a coloured back; flat ones are one colour through.
    bool classic = true;
    float cornerRadius = 6.0f;
    SBoneColours silver;
    SBoneColours gold;
    SBoneColours normal;
    SColour outline;
    SColour shadow;
    SColour light;
    SColour hint;
    // Face inks.
    SColour ink;
    SColour blue;
    SColour red;
    SColour green;
    SColour gold_ink;
    SColour pink;
    SColour purple;
    SColour sky;
    SColour orange;
    // Backdrops that group the seasons and the flowers.
    SColour seasonFrame;
    SColour seasonFill;
    SColour flowerFrame;
    SColour flowerFill;
    SColour markFill[3];
};

STileStyle ClassicStyle();
STileStyle FlatStyle();

struct SFonts
{
    const CGlyphFont* cjk = nullptr;
    const CGlyphFont* digits = nullptr;
};

struct STileImage
{
    std::string name;
    CCanvas canvas;
};

class CTileSetPainter
{
public:
    CTileSetPainter(const STileStyle& style, const SFonts& fonts);

    // The 55 images by file name without ".png": "1" ... "43", "mark_1" ... "mark_6", then the bones and
    // overlays.
    std::vector<STileImage> PaintAll() const;

    CCanvas Bone(const SBoneColours& colours) const;
    CCanvas Shadow() const;
    CCanvas Glow(const SColour& colour, bool frameOnly) const;
    CCanvas Face(int suit) const;
    CCanvas Mark(int index) const;

private:
    float Silhouette(float x, float y) const;
    float TopFace(float x, float y, float dx = 0.0f, float dy = 0.0f) const;

    void Dots(CCanvas& face, int count) const;
    void Bamboo(CCanvas& face, int count) const;
    void Characters(CCanvas& face, int number) const;
    void Wind(CCanvas& face, int index) const;
    void Dragon(CCanvas& face, int index) const;
    void Season(CCanvas& face, int index) const;
    void Flower(CCanvas& face, int index) const;
    void Moon(CCanvas& face) const;
    void CornerLabel(CCanvas& face, const std::string& text, const SColour& colour) const;

    STileStyle m_Style;
    SFonts m_Fonts;
};
