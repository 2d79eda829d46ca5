// Music images for tests and fuzz seeds: a short MIDI file and an Ogg Vorbis sine.
#pragma once

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace sound_test {

using Bytes = std::vector<uint8_t>;

// One piano note of 480 ticks.
inline Bytes MidiNote() {
    // Each event opens with its delta time in seven-bit groups, the top bit set on all but the
    // last byte: 0x83 0x60 is 3 × 128 + 96 = 480. A track must end with the FF 2F 00 event.
    Bytes track = {0x00, 0xC0, 0x00,          // piano
                   0x00, 0x90, 60,   110,     // note on
                   0x83, 0x60, 0x80, 60,  0,  // off after 480 ticks
                   0x00, 0xFF, 0x2F, 0x00};
    // Format 0, one track, 0x01E0 = 480 ticks to the quarter note, so the note lasts exactly one
    // quarter.
    Bytes file = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                  1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0};
    // The low byte of the big-endian track length, after the three zeros above: 16 here. The track
    // must stay under 256 bytes.
    file.push_back(uint8_t(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// A 441 Hz sine of the given length (one second by default), encoded with libvorbis.
inline Bytes OggSine(int frames = 44100) {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 1, 44100, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    Bytes out;
    ogg_page page;
    // Pageout yields a page only once enough data has gathered; flush forces out whatever is left.
    auto flush = [&](bool all) {
        while (all ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    };
    ogg_packet header, commentPacket, code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &code);
    // Vorbis audio must begin on a fresh page, so the three headers are forced out first.
    flush(true);
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; ++i)
        buffer[0][i] = 0.5f * std::sin(6.2831853f * 441.0f * i / 44100.0f);
    vorbis_analysis_wrote(&dsp, frames);
    // Zero frames marks the end of input; without it the last blocks would never come out.
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            flush(false);
        }
    }
    flush(true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace sound_test
