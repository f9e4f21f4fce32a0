/*
 * Keeps one framebuffer with a colour and a depth renderbuffer, remade only when the asked size
 * changes. A frame calls Begin, draws the scene, then calls End, which copies the picture to the
 * default framebuffer and leaves that bound. End relies on a Begin that returned true, since it
 * reads the framebuffer and size stored there.
 */
#include "platform/render/SceneTarget.h"

#include "platform/log/Log.h"
#include "platform/render/GlApi.h"

namespace Platform {

SceneTarget::~SceneTarget() {
    Destroy();
}

void SceneTarget::Destroy() {
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    if (colour_)
        glDeleteRenderbuffers(1, &colour_);
    if (depth_)
        glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second Destroy harmless and tell Begin to build afresh.
    framebuffer_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

bool SceneTarget::Begin(int width, int height) {
    if (unsupported_ || width <= 0 || height <= 0)
        return false;
    // Renderbuffer storage has a fixed size, so a change from 640x360 to 800x450 rebuilds
    // everything, while an equal size only binds.
    if (!framebuffer_ || width != width_ || height != height_) {
        Destroy();
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            Destroy();
            // Set after the clean-up, so later calls return at the top and the warning is logged
            // once.
            unsupported_ = true;
            Log::Warning(
                "the scene is drawn at full resolution: no offscreen target here "
                "(framebuffer status {:#x})",
                status);
            return false;
        }
        width_ = width;
        height_ = height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    }
    glViewport(0, 0, width_, height_);
    glScissor(0, 0, width_, height_);
    return true;
}

void SceneTarget::End(int x, int y, int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only colour is copied: GL allows linear filtering for colour blits but not for depth.
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace Platform
