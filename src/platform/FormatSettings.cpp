/*
 * Holds the single process-wide TFormatSettings and restores its defaults.
 */
#include "FormatSettings.h"

TFormatSettings& FormatSettings()
{
    static TFormatSettings settings;
    return settings;
}

void ResetFormatSettings() { FormatSettings() = TFormatSettings(); }
