#include "platform/audio/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file that descriptor 2 stands for: the same one before and after a capture.
std::pair<dev_t, ino_t> StderrIdentity()
{
    struct stat info { };
    fstat(STDERR_FILENO, &info);
    return {info.st_dev, info.st_ino};
}

} // namespace

TEST(StderrCapture, KeepsWhatLibrariesPrintAndPutsTheStreamBack)
{
    const auto before = StderrIdentity();
    std::string text;
    {
        platform::StderrCapture capture;
        EXPECT_NE(StderrIdentity(), before);
        // Both ways a C library writes: through the stdio stream and straight to the descriptor.
        std::fprintf(stderr, "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n");
        ASSERT_EQ(write(STDERR_FILENO, "second\n", 7), 7);
        text = capture.Finish();
        EXPECT_EQ(StderrIdentity(), before);
        EXPECT_EQ(capture.Finish(), "");
    }
    EXPECT_EQ(text, "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\nsecond\n");
    EXPECT_EQ(StderrIdentity(), before);
}

TEST(StderrCapture, ReturnsAtMostItsBoundAndRestoresWhenNotFinished)
{
    const auto before = StderrIdentity();
    {
        platform::StderrCapture capture;
        const std::string flood(platform::StderrCapture::kMaxBytes + 100, 'x');
        std::fputs(flood.c_str(), stderr);
        EXPECT_EQ(capture.Finish(), flood.substr(0, platform::StderrCapture::kMaxBytes));
    }
    {
        platform::StderrCapture unfinished;
        std::fputs("dropped\n", stderr);
    }
    EXPECT_EQ(StderrIdentity(), before);
}
