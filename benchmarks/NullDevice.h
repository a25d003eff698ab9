/*
 * A graphics device whose calls all succeed and draw nothing, except that texture creation hands
 * out rising handles and Draw adds up the vertices it is given; the renderer is given it so the
 * engine's side of drawing is timed alone.
 */
#pragma once

// A graphics device that draws nothing and counts the vertices it is handed, so a benchmark measures the
// engine's side of drawing without a GL driver.
#include "platform/GraphicsDevice.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace ZEL::bench
{

class CNullDevice : public platform::IGraphicsDevice
{
public:
    bool Init() override { return true; }
    bool IsReady() const override { return true; }
    std::string LastError() const override { return {}; }
    std::string Describe() const override { return "null"; }
    void SetViewport(int, int) override {}
    void SetProjection(float, float, float, float) override {}
    void Clear() override {}
    void SetBlendMode(int) override {}
    void SetOpaque(bool) override {}
    void SetColorWrite(bool) override {}
    void SetStencil(bool, platform::EStencilFunc, int, platform::EStencilOp, platform::EStencilOp) override {}
    void ClearStencil(int) override {}
    // Handles start at 1 and rise by one per texture, and a deleted handle is never reused.
    unsigned int CreateTexture(int, int, int) override { return m_Next++; }
    void UploadTexture(unsigned int, int, int, int, const uint8_t*) override {}
    void DeleteTexture(unsigned int) override {}
    void BindTexture(unsigned int) override {}
    void SetTextureWrap(bool) override {}
    void Draw(const SVertex*, int vertexCount, const uint16_t* indices, int indexCount) override
    {
        // Reading the last index keeps the call from being optimised away; it needs indexCount to
        // be at least 1.
        benchmark::DoNotOptimize(indices[indexCount - 1]);
        vertices += vertexCount;
    }
    bool ReadPixels(int, int, int, int, uint8_t*) override { return false; }

    // The total across every Draw call; it is never reset.
    int vertices = 0;

private:
    unsigned int m_Next = 1;
};

} // namespace ZEL::bench
