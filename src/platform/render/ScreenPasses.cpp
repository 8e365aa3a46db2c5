#include "platform/render/GL.h"

#include "platform/render/ScreenPasses.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/GpuResources.h"
#include "platform/render/RenderModule.h"

ScreenPasses::ScreenPasses() {
    ui_.Define("UI", ShaderKind::Ui);
    scaleUp_.Define("scale-up", ShaderKind::ScaleUp);
    scaleUpSmoothed_.Define("smoothed scale-up", ShaderKind::ScaleUpSmoothed);
    // The scale-up's rectangle is made in its vertex shader: an array with no attributes.
    glGenVertexArrays(1, &emptyArray_);
    glGenVertexArrays(1, &uiArray_);
    glGenBuffers(1, &uiBuffer_);
    glBindVertexArray(uiArray_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex2D), (void*)offsetof(DrawVertex2D, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex2D), (void*)offsetof(DrawVertex2D, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex2D), (void*)offsetof(DrawVertex2D, color));
    glBindVertexArray(0);
}

ScreenPasses::~ScreenPasses() {
    glDeleteBuffers(1, &uiBuffer_);
    unsigned arrays[] = {uiArray_, emptyArray_};
    glDeleteVertexArrays(2, arrays);
}

void ScreenPasses::ScaleUp(unsigned tex, int w, int h, bool smooth, RenderStats& stats) {
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    ShaderProgram& program = smooth ? scaleUpSmoothed_ : scaleUp_;
    program.Use();
    glUniform1i(program[Uniform::Tex], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindVertexArray(emptyArray_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    stats.drawCalls++;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void ScreenPasses::DrawUi(int w, int h, GpuResources& gpu, RenderStats& stats) {
    const auto& list = DrawList2D::Main().batches();
    if (list.empty()) return;
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Nothing reads the target's alpha (screenshots make it opaque), so one blend function
    // serves colour and alpha: the rasteriser's simpler path.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    ui_.Use();
    glUniform2f(ui_[Uniform::Screen], static_cast<float>(w), static_cast<float>(h));
    glUniform1i(ui_[Uniform::Tex], 0);
    glBindVertexArray(uiArray_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    // Every batch's vertices go up in one upload before the first draw, group after group (a
    // draw each: a software rasteriser pays for every draw in every tile it touches): writing
    // into a buffer that queued draws still read makes the driver finish them or copy it first.
    std::vector<std::vector<size_t>> groups = DrawGroups(list);
    uiVertices_.clear();
    for (const auto& g : groups)
        for (size_t i : g) uiVertices_.insert(uiVertices_.end(), list[i].vertices.begin(), list[i].vertices.end());
    glBufferData(GL_ARRAY_BUFFER, uiVertices_.size() * sizeof(DrawVertex2D), uiVertices_.data(), GL_STREAM_DRAW);
    size_t offset = 0;
    for (const auto& g : groups) {
        const DrawBatch2D& b = list[g.front()];
        size_t count = 0;
        for (size_t i : g) count += list[i].vertices.size();
        int sx = std::max(0, static_cast<int>(std::floor(b.scissor.x)));
        int sy = std::max(0, static_cast<int>(std::floor(b.scissor.y)));
        int sw = static_cast<int>(std::min<float>(b.scissor.z, static_cast<float>(w) * 2));
        int sh = static_cast<int>(std::min<float>(b.scissor.w, static_cast<float>(h) * 2));
        // The list's scissor has its origin at the top-left, OpenGL's at the bottom-left.
        glScissor(sx, h - (sy + sh), std::max(0, sw), std::max(0, sh));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gpu.TextureFor(b.texture.get(), false));
        // 2: the coverage is a one-channel texture's red (the glyph atlas), 1: an image's alpha.
        glUniform1i(ui_[Uniform::AlphaOnly], !b.alphaOnly ? 0 : b.texture && b.texture->channels == 1 ? 2 : 1);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(offset), static_cast<GLsizei>(count));
        stats.drawCalls++;
        offset += count;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}
