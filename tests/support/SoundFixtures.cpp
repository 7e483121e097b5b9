/*
 * Builds sound files in memory as byte strings. The WAV side writes its header numbers low byte
 * first through Put16 and Put32 and wraps pcm bytes, which RampPcm can supply. The Ogg side makes
 * a sine tone and passes it through libvorbis: samples become blocks, blocks become packets, and
 * packets leave the stream as pages that AppendPage joins to the result.
 */
#include "support/SoundFixtures.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace testing_support {

namespace {

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void Put16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// The page's pointers lead into buffers of the ogg stream, good only until the next call on it, so
// both parts are copied at once.
void AppendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

} // namespace

std::string WavBytes(int channels, int rate, int bits, const std::string& pcm)
{
    std::string out = "RIFF";
    // Counts what follows this field: "WAVE", the two chunk headers, the 16 format bytes, the pcm
    // and its pad byte. With 3 bytes of pcm that is 36 + 3 + 1 = 40.
    Put32(out, static_cast<uint32_t>(4 + 8 + 16 + 8 + pcm.size() + (pcm.size() & 1)));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(out, static_cast<uint16_t>(channels * bits / 8));
    Put16(out, static_cast<uint16_t>(bits));
    out += "data";
    Put32(out, static_cast<uint32_t>(pcm.size()));
    out += pcm;
    // RIFF chunks start at even offsets. The pad byte is part of the RIFF size but not of the
    // "data" size above.
    if (pcm.size() & 1) {
        out.push_back('\0');
    }
    return out;
}

std::string RampPcm(int channels, int bits, int frames)
{
    std::string out;
    const int samples = channels * frames;
    out.reserve(static_cast<size_t>(samples * bits / 8));
    for (int s = 0; s < samples; ++s) {
        // Sample 886 is the first to wrap in 16 bits: 886 * 37 = 32782, which the mask turns into
        // 14. The mask also keeps 16-bit samples from going negative.
        const uint32_t v = static_cast<uint32_t>(s) * 37u;
        if (bits == 8) {
            out.push_back(static_cast<char>(v & 0xFF));
        } else {
            Put16(out, static_cast<uint16_t>(v & 0x7FFF));
        }
    }
    return out;
}

std::string OggBytes(int channels, int rate, int frames, double hz)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Settings the encoder refuses give an empty string. Only info exists at this point, so only
    // info is cleared.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 12345);

    std::string out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing forces the three header packets out, so the audio starts on a page of its own as
    // Ogg Vorbis requires.
    while (ogg_stream_flush(&stream, &page) != 0) {
        AppendPage(out, page);
    }

    const double pi = std::acos(-1.0);
    int done = 0;
    bool ended = false;
    bool eos = false;
    while (!eos) {
        const int chunk = std::min(1024, frames - done);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, chunk);
            for (int i = 0; i < chunk; ++i) {
                // done + i carries the phase over from one chunk to the next, so the tone has no
                // jump every 1024 frames.
                const float v = static_cast<float>(0.5 * std::sin(2.0 * pi * hz * (done + i) / rate));
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = v;
                }
            }
            vorbis_analysis_wrote(&dsp, chunk);
            done += chunk;
        } else if (!ended) {
            // Writing zero samples tells libvorbis that the input is over. Without it no packet
            // would carry the end mark and the outer loop would not finish.
            vorbis_analysis_wrote(&dsp, 0);
            ended = true;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page)) {
                        eos = true;
                    }
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace testing_support
