/*
 * Answers the shell's settings questions by forwarding each call: fixed settings come from the
 * main section of game.ini, changeable ones from the profile layer, and opening or closing packs
 * goes to the pack functions.
 */
#include "engine/shell/ShellConfig.h"

#include "engine/file/File.h"
#include "engine/ini/Ini.h"
#include "engine/profile/Profile.h"

namespace {

constexpr const char* kGameIni = "game.ini";
constexpr const char* kMain = "main";

class GameShellConfig : public ShellConfig {
public:
    std::string GameString(const char* key) override { return iniGetString(kGameIni, kMain, key, ""); }
    int GameInt(const char* key) override { return iniGetInt(kGameIni, kMain, key, 0); }
    int ProfileGameInt(const char* key) override
    {
        // The return value of profGetGameInt is not used; 0 stands unless the call writes a value
        // here.
        int value = 0;
        profGetGameInt(kMain, key, &value);
        return value;
    }
    void SetProfileGameInt(const char* key, int value) override { profSetGameInt(kMain, key, value); }
    void OpenPack() override { packOpenFromConfig(); }
    void InitSaveFolder() override { profInit(); }
    void ClosePacks() override { packCloseAll(); }
    void FreeIniCache() override { iniFreeCache(); }
};

} // namespace

std::unique_ptr<ShellConfig> CreateGameShellConfig()
{
    return std::make_unique<GameShellConfig>();
}
