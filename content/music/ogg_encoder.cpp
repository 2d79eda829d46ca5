/*
 * Encodes float samples to Ogg Vorbis in memory. Samples go to the encoder in blocks, drain moves
 * finished packets into the Ogg stream, and pages copies finished pages to the output. If the
 * encoder rejects the settings the result is empty, which WriteTrack reports as a failure.
 */
#include "music/ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace content::music {
namespace {

constexpr int kSerial = 0x564C4D52;
constexpr size_t kBlockFrames = 1024;

}  // namespace

Bytes EncodeOggVorbis(const synth::Samples& interleaved, int rate, int channels, float quality) {
    Bytes out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        // Only info has been set up by now, so it is all there is to clear.
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerial);
    ogg_page page;
    auto pages = [&](bool flush) {
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            // The page points into memory owned by the stream, so it is copied before the next
            // call on the stream.
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    };
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushing here makes the audio start on a fresh page, as Vorbis in Ogg requires.
    pages(true);

    const size_t frames = interleaved.size() / size_t(channels);
    ogg_packet packet;
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                pages(false);
            }
        }
    };
    for (size_t done = 0; done < frames; done += kBlockFrames) {
        // The last block may be shorter than kBlockFrames.
        const size_t n = std::min(kBlockFrames, frames - done);
        float** buffer = vorbis_analysis_buffer(&dsp, int(n));
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = interleaved[size_t(channels) * (done + i) + size_t(c)];
        vorbis_analysis_wrote(&dsp, int(n));
        drain();
    }
    // Writing zero frames marks the end of the input. The drain after it gets the audio still
    // buffered and the packet that closes the stream.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    pages(true);
    // Torn down in reverse order of set-up, as the block and encoder state build on info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace content::music
