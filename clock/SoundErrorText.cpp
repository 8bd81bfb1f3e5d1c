/*
 * Picks a Chinese sentence by the sound's use and appends the reason unchanged.
 */
#include "SoundErrorText.h"

namespace brontal {

std::string SoundErrorText(SoundUse use, const std::string& file, const std::string& reason) {
    const std::string quoted = "「" + file + "」";
    switch (use) {
    case SoundUse::Alarm: return "鬧鐘的聲音檔" + quoted + "無法播放：" + reason;
    case SoundUse::AlarmInstead: return "鬧鐘的聲音檔" + quoted + "無法播放，改播內建的鬧鐘聲：" + reason;
    // No file is named here: `file` is ignored for this use.
    case SoundUse::AlarmTone: return "內建的鬧鐘聲無法播放：" + reason;
    case SoundUse::Chime: return "報時的聲音檔" + quoted + "無法播放：" + reason;
    case SoundUse::Preview: return "試聽的聲音檔" + quoted + "無法播放：" + reason;
    }
    // Reached only with a value outside the enumerators.
    return reason;
}

}  // namespace brontal
