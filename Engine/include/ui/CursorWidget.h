#pragma once

#include "BaseWidget.h"

#include <string>

namespace ZEL::fulcrum::ui
{

class CImageWidget;

// The software mouse cursor the scenes manager places at the pointer; not part of the tree. It shows one
// image and takes its size.
class CCursorWidget : public CBaseWidget
{
public:
    void Init() override;

    // Also tells the window whether the system pointer may be hidden: only a cursor with a picture can
    // stand in for it.
    void SetTexture(const std::string& path);
    const std::string& GetTexturePath() const;
    // Whether the image has a picture of its own, not the placeholder of a missing file.
    bool HasImage() const;
    CImageWidget* GetImage() const { return m_Image; }

private:
    CImageWidget* m_Image = nullptr;
};

CCursorWidget* CreateCursorWidget();

} // namespace ZEL::fulcrum::ui
