// The player files of the save folder from any bytes: the first byte says where the input splits
// into "profgame.ini" and "profile.ini". The player list is read as at start-up, every player is
// selected (which reads and applies the record), and the list and the record are saved and read
// back the same.
#include "SaveFolderFuzz.h"
#include "menu/PlayerList.h"

#include <cstdint>
#include <string>

namespace {

void CheckRecord(const PlayerRecord& record)
{
    FuzzCheck(record.level >= 1 && record.level <= PlayerRecord::kLevels);
    FuzzCheck(record.levelMax >= 1 && record.levelMax <= PlayerRecord::kLevels);
    FuzzCheck(record.musicVolume >= 0.0f && record.musicVolume <= 1.0f);
    FuzzCheck(record.soundVolume >= 0.0f && record.soundVolume <= 1.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t split = size > 0 ? 1 + (size - 1) * data[0] / 255 : 0;
    FuzzFile game(FuzzSaveFile(kProfGameFile), data + (size > 0 ? 1 : 0), split > 0 ? split - 1 : 0);
    FuzzFile players(FuzzSaveFile(kProfPlayerFile), data + split, size - split);
    PlayerList list;
    {
        // The selections save the records they leave: one save of each file at the end, as the
        // game batches a player's record, instead of a file written for every key.
        ProfileSaveBatch batch;
        ReadPlayerList(list);
        FuzzCheck(list.Count() <= PlayerList::kMaxPlayers);
        FuzzCheck(list.Current() >= -1 && list.Current() < list.Count());
        for (int i = 0; i < list.Count(); ++i) {
            list.Select(i);
            CheckRecord(list.record);
        }
        list.Save();
    }
    PlayerList again;
    ReadPlayerList(again);
    FuzzCheck(again.Count() == list.Count() && again.Current() == list.Current());
    for (int i = 0; i < list.Count(); ++i) {
        FuzzCheck(std::u16string(again.GetName(i)) == std::u16string(list.GetName(i)));
    }
    return 0;
}
