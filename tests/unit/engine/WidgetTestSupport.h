#pragma once

#include "engine/ini/Ini.h"
#include "engine/ui/Wnd.h"
#include "support/TempDir.h"
#include "support/UiFakes.h"

#include <string>
#include <vector>

namespace widget_test {

inline int Lparam(int x, int y)
{
    return (x & 0xFFFF) | (y << 16);
}

// A layout file "w.ini" in a fresh working folder, with the ini cache emptied.
class Layout {
public:
    explicit Layout(const std::string& body, const std::string& file = "w.ini")
        : cwd_(dir_.Path())
    {
        iniFreeCache();
        testing_support::WriteWholeFile(dir_.File(file), body);
    }
    void Write(const std::string& file, const std::string& body)
    {
        iniFreeCache();
        testing_support::WriteWholeFile(dir_.File(file), body);
    }

private:
    testing_support::TempDir dir_;
    testing_support::ScopedCwd cwd_;
};

// A parent that records the commands reaching it.
class CommandSink : public UIWnd {
public:
    int OnCommand(UIWnd* source) override
    {
        sources.push_back(source);
        return result;
    }
    std::vector<UIWnd*> sources;
    int result = 7;
};

} // namespace widget_test
