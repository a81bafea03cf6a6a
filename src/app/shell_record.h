#pragma once
// --record-voice KEY: a message recorded from the sound card into KEY.WAV of the voice folder,
// with its level and length shown on the terminal, until Enter or the length limit.

#include "app/shell_actions.h"

namespace miru {

// The level is drawn on meter as the recording goes; a line on input (Enter) ends it.
ShellOutcome RecordVoiceMessage(const Options& options, int input, std::FILE* meter);

}  // namespace miru
