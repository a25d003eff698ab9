// Operations of engine services that later work fills in. Each does nothing, or returns the documented
// default, so start-up runs through its real order today.
#include "VideoManager.h"

namespace ZEL
{

CVideoManager::CVideoManager()
{
    // Still missing: the video player and its decoding thread.
}

} // namespace ZEL
