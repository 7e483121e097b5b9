#pragma once

#include "core/anim/AnimationManager.h"
#include "engine/ini/Ini.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "support/ImageFixtures.h"
#include "support/RenderHarness.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A test folder as the working folder with a headless renderer, so that catalogue entries can load
// real frames. Image files are 8 pixels wide, 8 pixels per frame.
class AnimFixture : public ::testing::Test {
protected:
    AnimFixture()
        : cwd_(dir_.Path())
    {
        std::filesystem::create_directories(dir_.Path() / "data" / "snd");
        iniFreeCache();
        Boxes().clear();
        grSetSpriteMessageBox(&CaptureBox);
    }
    ~AnimFixture() override
    {
        grSetSpriteMessageBox(nullptr);
        iniFreeCache();
    }

    // Message boxes of the sprite loaders ("caption: text").
    static std::vector<std::string>& Boxes()
    {
        static std::vector<std::string> boxes;
        return boxes;
    }
    static void CaptureBox(const char* text, const char* caption)
    {
        Boxes().push_back(std::string(caption) + ": " + text);
    }

    static uint32_t Pixel(int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8; }

    // A 32-bit TGA strip of the given frames.
    void WriteStrip(const std::string& name, int frames)
    {
        testing_support::WriteWholeFile(dir_.File(name),
            testing_support::AsString(testing_support::PatternTga(8, 8 * frames, 32, &Pixel)));
    }
    void Write(const std::string& name, const std::string& text)
    {
        testing_support::WriteWholeFile(dir_.File(name), text);
    }
    std::string Read(const std::string& name) { return testing_support::ReadWholeFile(dir_.File(name)); }
    // Starts the renderer (sprites need atlas pages).
    void StartRenderer() { harness_ = std::make_unique<testing_support::RenderHarness>(true); }
    testing_support::RenderHarness& Harness() { return *harness_; }

    Core::cAnimationManager& Catalogue() { return Core::AnimationManager(); }
    int RefCount(const char* id)
    {
        return Catalogue().EntryAt(Catalogue().FindIndex(NameKeyOf(id))).refCount;
    }

    testing_support::TempDir dir_;
    testing_support::ScopedCwd cwd_;
    std::unique_ptr<testing_support::RenderHarness> harness_;
};
