#pragma once

#include <memory>
#include <string>

// Where the shell reads and writes its settings and which file services it starts and stops: the
// ini, file and profile layers in the game, a fake in tests.
class ShellConfig {
public:
    virtual ~ShellConfig() = default;

    // game.ini [main]: a text ("" when missing) and an integer (0 when missing).
    virtual std::string GameString(const char* key) = 0;
    virtual int GameInt(const char* key) = 0;
    // profgame.ini [main] in the save folder, game.ini [main] as fallback, 0 when neither has it.
    virtual int ProfileGameInt(const char* key) = 0;
    virtual void SetProfileGameInt(const char* key, int value) = 0;

    // Start-up and shutdown of the file services, in the shell's order.
    virtual void OpenPack() = 0;
    virtual void InitSaveFolder() = 0;
    virtual void ClosePacks() = 0;
    virtual void FreeIniCache() = 0;
};

// The configuration over the game's ini, file and profile layers.
std::unique_ptr<ShellConfig> CreateGameShellConfig();
