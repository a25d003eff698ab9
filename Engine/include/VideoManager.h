#pragma once

namespace ZEL
{

// Seam: the video player over libtheora comes later; until then no decoding thread runs.
class CVideoManager
{
public:
    CVideoManager();
};

} // namespace ZEL
