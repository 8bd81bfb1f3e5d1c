#pragma once
// The text of a sound that could not be played: which sound it was, its file,
// then the player's reason, so that a box or a line in a log says what failed.
#include <cstdint>
#include <string>

namespace brontal {

enum class SoundUse : std::uint8_t {
    Alarm,         // the alarm's file
    AlarmInstead,  // the alarm's file, with the clock's own alarm sound playing in its place
    AlarmTone,     // the clock's own alarm sound
    AlarmDevice,   // the audio device, as the alarm rang
    Chime,         // the hourly chime's file
    ChimeDevice,   // the audio device, as the chime was due
    Preview,       // a file the dialog plays
    PreviewDevice, // the audio device, for the dialog's preview
};

std::string SoundErrorText(SoundUse use, const std::string& file, const std::string& reason);

}  // namespace brontal
