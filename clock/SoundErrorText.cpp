#include "SoundErrorText.h"

namespace brontal {

std::string SoundErrorText(SoundUse use, const std::string& file, const std::string& reason) {
    const std::string quoted = "「" + file + "」";
    switch (use) {
    case SoundUse::Alarm: return "響鬧的聲音檔" + quoted + "無法播放：" + reason;
    case SoundUse::AlarmInstead: return "響鬧的聲音檔" + quoted + "無法播放，改播內建的響鬧聲：" + reason;
    case SoundUse::AlarmTone: return "內建的響鬧聲無法播放：" + reason;
    case SoundUse::AlarmDevice: return "音效裝置無法使用，響鬧沒有聲音：" + reason;
    case SoundUse::Chime: return "報時的聲音檔" + quoted + "無法播放：" + reason;
    case SoundUse::ChimeDevice: return "音效裝置無法使用，報時沒有聲音：" + reason;
    case SoundUse::Preview: return "試聽的聲音檔" + quoted + "無法播放：" + reason;
    case SoundUse::PreviewDevice: return "音效裝置無法使用，無法試聽：" + reason;
    }
    return reason;
}

}  // namespace brontal
