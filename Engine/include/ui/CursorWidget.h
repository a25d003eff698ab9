#pragma once

#include "BaseWidget.h"

#include <string>

namespace ZEL::fulcrum::ui
{

// The software mouse cursor the scenes manager places at the pointer; not part of the tree. Seam: its
// image child comes later; until then it keeps the image's path and draws nothing.
class CCursorWidget : public CBaseWidget
{
public:
    // Also tells the window whether the system pointer may be hidden for this one.
    void SetTexture(const std::string& path);
    const std::string& GetTexturePath() const { return m_TexturePath; }
    // Whether the cursor draws anything.
    bool HasImage() const { return false; }

private:
    std::string m_TexturePath;
};

CCursorWidget* CreateCursorWidget();

} // namespace ZEL::fulcrum::ui
