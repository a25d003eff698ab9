// Operations of engine services that later work fills in. Each does nothing, or returns the documented
// default, so start-up runs through its real order today.
#include "BitmapFont.h"
#include "Localization.h"
#include "VideoManager.h"

namespace ZEL
{

void LoadFonts(const std::string& /*path*/, std::map<std::string, CBitmapFont>& /*fonts*/)
{
    // Still missing: the font list and the BMFont descriptors.
}

void CLocalization::Load(const std::string& /*path*/)
{
    // Still missing: the strings table and the locale folders.
}

std::wstring CLocalization::GetText(const std::string& /*key*/) const
{
    return L"default_text";
}

CVideoManager::CVideoManager()
{
    // Still missing: the video player and its decoding thread.
}

} // namespace ZEL
