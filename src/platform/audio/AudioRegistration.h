#pragma once

/// Registers the audio components (AudioSource) for scene files and scenarios.
void RegisterAudioTypes();
