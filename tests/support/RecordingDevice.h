/*
 * Implements the graphics device interface in memory for renderer tests. Every call appends a text
 * line to calls, state setters keep their last value in public fields, and Draw snapshots that
 * state with the bound texture into draws while rasterising the batch into the one-row picture and
 * stencil strips. Stencil testing follows the current function, reference and operations per cell,
 * so a mask drawn with colour writes off and a later draw tested against it show up in Row. Tests
 * read the fields directly or filter calls with Calls.
 */
#pragma once

// A drawing device without a display: it records every call and keeps what a draw would have drawn. A strip
// of cells stands for one row of the back buffer (cell i covers design x from i to i + 1), with a stencil
// value and a colour per cell, so clipping can be checked by what lands where.
#include "Vertex.h"
#include "platform/GraphicsDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZEL::test
{

class CRecordingDevice : public platform::IGraphicsDevice
{
public:
    // Cells cover design x from 0 to 64; quads beyond that range are clipped to it.
    static constexpr int CELLS = 64;
    static constexpr uint32_t BLACK = 0xFF000000u;

    // One Draw call with the state it ran under; vertices and indices stay empty when keepGeometry
    // is off.
    struct SDraw
    {
        unsigned int texture = 0;
        int blend = -1;
        bool opaque = false;
        bool wrap = false;
        std::vector<SVertex> vertices;
        std::vector<uint16_t> indices;
    };

    // Size and mip count come from CreateTexture; bgra is filled only by level 0 uploads.
    struct STextureData
    {
        int width = 0;
        int height = 0;
        int mipLevels = 0;
        std::vector<uint8_t> bgra;
    };

    bool Init() override
    {
        calls.push_back("Init");
        // Setting initSucceeds to false before Init makes the device report failure, with "no
        // context" as its error.
        ready = initSucceeds;
        return ready;
    }
    bool IsReady() const override { return ready; }
    std::string LastError() const override { return ready ? std::string() : std::string("no context"); }
    std::string Describe() const override { return "recording device"; }

    void SetViewport(int width, int height) override
    {
        viewportWidth = width;
        viewportHeight = height;
        calls.push_back("Viewport " + std::to_string(width) + "x" + std::to_string(height));
    }
    void SetProjection(float scaleX, float scaleY, float backBufferWidth, float backBufferHeight) override
    {
        projection = {scaleX, scaleY, backBufferWidth, backBufferHeight};
        calls.push_back("Projection");
    }

    void Clear() override
    {
        ++clears;
        stencil.fill(0);
        // Every cell turns BLACK here; before the first Clear the cells hold 0, which Row shows as
        // '?' unless the map names 0.
        picture.fill(BLACK);
        calls.push_back("Clear");
    }
    void SetBlendMode(int mode) override
    {
        blend = mode;
        calls.push_back("Blend " + std::to_string(mode));
    }
    void SetOpaque(bool on) override
    {
        opaque = on;
        calls.push_back(on ? "Opaque on" : "Opaque off");
    }
    void SetColorWrite(bool enabled) override
    {
        colourWrite = enabled;
        calls.push_back(enabled ? "ColorWrite on" : "ColorWrite off");
    }
    void SetStencil(bool enabled, platform::EStencilFunc func, int reference, platform::EStencilOp onFail,
                    platform::EStencilOp onPass) override
    {
        stencilOn = enabled;
        stencilFunc = func;
        stencilRef = reference;
        stencilFail = onFail;
        stencilPass = onPass;
        // Disabling still stores the other arguments, but RasteriseRow ignores them while
        // stencilOn is false.
        if (!enabled)
        {
            calls.push_back("Stencil off");
            return;
        }
        calls.push_back("Stencil " + FuncName(func) + " " + std::to_string(reference) +
                        " fail=" + OpName(onFail) + " pass=" + OpName(onPass));
    }
    void ClearStencil(int value) override
    {
        // Fills every cell, whatever the current stencil function.
        stencil.fill(value);
        calls.push_back("ClearStencil " + std::to_string(value));
    }

    unsigned int CreateTexture(int width, int height, int mipLevels) override
    {
        // Handles start at 1 and only grow, so a deleted handle is not handed out again.
        const unsigned int handle = nextHandle++;
        textures[handle] = STextureData{width, height, mipLevels, {}};
        calls.push_back("CreateTexture " + std::to_string(handle));
        return handle;
    }
    void UploadTexture(unsigned int handle, int level, int width, int height, const uint8_t* bgra) override
    {
        // Only level 0 keeps its bytes, width * height * 4 of them; other levels are only logged.
        // The map's operator[] makes an entry even for a handle CreateTexture never gave.
        if (level == 0)
        {
            textures[handle].bgra.assign(bgra,
                                         bgra + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        }
        calls.push_back("Upload " + std::to_string(handle));
    }
    void DeleteTexture(unsigned int handle) override
    {
        textures.erase(handle);
        calls.push_back("DeleteTexture " + std::to_string(handle));
    }
    void BindTexture(unsigned int handle) override
    {
        bound = handle;
        calls.push_back("Bind " + std::to_string(handle));
    }
    void SetTextureWrap(bool repeat) override { wrap = repeat; }

    void Draw(const SVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount) override
    {
        SDraw draw;
        // The state in force now is copied, so a later setter does not change this record.
        draw.texture = bound;
        draw.blend = blend;
        draw.opaque = opaque;
        draw.wrap = wrap;
        if (keepGeometry)
        {
            draw.vertices.assign(vertices, vertices + vertexCount);
            draw.indices.assign(indices, indices + indexCount);
        }
        // Rasterised even when geometry is not kept, so picture and stencil stay right for large
        // batches.
        RasteriseRow(vertices, vertexCount);
        draws.push_back(std::move(draw));
        calls.push_back("Draw " + std::to_string(vertexCount) + " " + std::to_string(indexCount));
    }

    // Reports no read-back and leaves rgba untouched.
    bool ReadPixels(int /*x*/, int /*y*/, int /*width*/, int /*height*/, uint8_t* /*rgba*/) override
    {
        return false;
    }

    // The recorded calls that start with one of the prefixes, in order.
    std::vector<std::string> Calls(const std::vector<std::string>& prefixes) const
    {
        std::vector<std::string> kept;
        for (const std::string& call : calls)
        {
            for (const std::string& prefix : prefixes)
            {
                // rfind at position 0 matches only at the start; the break keeps a call once even
                // when several prefixes match it.
                if (call.rfind(prefix, 0) == 0)
                {
                    kept.push_back(call);
                    break;
                }
            }
        }
        return kept;
    }

    // Cells as letters: '.' black, otherwise the letter given to the colour.
    std::string Row(const std::map<uint32_t, char>& letters) const
    {
        std::string row;
        for (uint32_t colour : picture)
        {
            const auto found = letters.find(colour);
            // BLACK is always '.', even if the map names it; a colour missing from the map is '?'.
            row += colour == BLACK ? '.' : (found != letters.end() ? found->second : '?');
        }
        return row;
    }

    bool initSucceeds = true;
    bool ready = false;
    // Off for large batches, where copying every vertex would only cost time.
    bool keepGeometry = true;
    int clears = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    std::array<float, 4> projection{};
    int blend = -1;
    bool opaque = false;
    bool colourWrite = true;
    bool wrap = false;
    unsigned int bound = 0;
    unsigned int nextHandle = 1;
    bool stencilOn = false;
    platform::EStencilFunc stencilFunc = platform::EStencilFunc::ALWAYS;
    int stencilRef = 0;
    platform::EStencilOp stencilFail = platform::EStencilOp::KEEP;
    platform::EStencilOp stencilPass = platform::EStencilOp::KEEP;
    std::array<int, CELLS> stencil{};
    std::array<uint32_t, CELLS> picture{};
    std::map<unsigned int, STextureData> textures;
    std::vector<SDraw> draws;
    std::vector<std::string> calls;

private:
    static std::string FuncName(platform::EStencilFunc func)
    {
        switch (func)
        {
        case platform::EStencilFunc::NEVER:
            return "NEVER";
        case platform::EStencilFunc::LESS:
            return "LESS";
        case platform::EStencilFunc::LEQUAL:
            return "LEQUAL";
        case platform::EStencilFunc::EQUAL:
            return "EQUAL";
        case platform::EStencilFunc::ALWAYS:
            return "ALWAYS";
        }
        return "?";
    }
    static std::string OpName(platform::EStencilOp op)
    {
        switch (op)
        {
        case platform::EStencilOp::KEEP:
            return "KEEP";
        case platform::EStencilOp::REPLACE:
            return "REPLACE";
        case platform::EStencilOp::INCREMENT:
            return "INCREMENT";
        case platform::EStencilOp::DECREMENT:
            return "DECREMENT";
        }
        return "?";
    }

    // Compares the reference with the stored value in that order: LESS passes when reference <
    // stored, so reference 1 passes over a stored 2.
    bool Passes(int stored) const
    {
        switch (stencilFunc)
        {
        case platform::EStencilFunc::NEVER:
            return false;
        case platform::EStencilFunc::LESS:
            return stencilRef < stored;
        case platform::EStencilFunc::LEQUAL:
            return stencilRef <= stored;
        case platform::EStencilFunc::EQUAL:
            return stencilRef == stored;
        case platform::EStencilFunc::ALWAYS:
            return true;
        }
        return false;
    }
    // INCREMENT stops at 255 and DECREMENT at 0, the range of an 8-bit stencil.
    int Apply(platform::EStencilOp op, int stored) const
    {
        switch (op)
        {
        case platform::EStencilOp::KEEP:
            return stored;
        case platform::EStencilOp::REPLACE:
            return stencilRef;
        case platform::EStencilOp::INCREMENT:
            return std::min(stored + 1, 255);
        case platform::EStencilOp::DECREMENT:
            return std::max(stored - 1, 0);
        }
        return stored;
    }

    // Each quad of the batch covers the cells between its smallest and largest x.
    void RasteriseRow(const SVertex* vertices, int vertexCount)
    {
        // Vertices are taken four at a time as quads, and the indices are not used; a trailing
        // group of fewer than four is ignored.
        for (int q = 0; q + 3 < vertexCount; q += 4)
        {
            float low = vertices[q].x;
            float high = vertices[q].x;
            for (int i = 1; i < 4; ++i)
            {
                low = std::min(low, vertices[q + i].x);
                high = std::max(high, vertices[q + i].x);
            }
            // A cell is a pixel at scale 1, drawn when its centre lies inside the quad once the projection
            // has taken the corners' half unit off.
            const int first = static_cast<int>(std::max(0.0f, std::ceil(low - 1.0f)));
            // A quad from x 2.5 to 5.5 gives first ceil(1.5) = 2 and end ceil(4.5) = 5, so cells
            // 2, 3 and 4.
            const int end = static_cast<int>(std::min(static_cast<float>(CELLS), std::ceil(high - 1.0f)));
            for (int cell = first; cell < end; ++cell)
            {
                int& stored = stencil[static_cast<size_t>(cell)];
                // A failing cell takes the fail operation and keeps its colour.
                if (stencilOn && !Passes(stored))
                {
                    stored = Apply(stencilFail, stored);
                    continue;
                }
                if (stencilOn)
                {
                    // A passing cell takes the pass operation before any colour write, so a mask
                    // drawn with colour writes off still marks the stencil.
                    stored = Apply(stencilPass, stored);
                }
                if (colourWrite)
                {
                    // The whole quad takes its first vertex's colour; no texture or blending is
                    // applied.
                    picture[static_cast<size_t>(cell)] = vertices[q].colour;
                }
            }
        }
    }
};

} // namespace ZEL::test
