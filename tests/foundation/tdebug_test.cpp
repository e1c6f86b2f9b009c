/*
 * Checks the log line format and the mask that opens or closes each level, with a capture in the
 * fixture collecting what is written. The fixture freezes the clock before each test and
 * afterwards resets it and restores the mode, since both are shared state of TDebug.
 */
#include "foundation/tdebug.h"

#include <ctime>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/runtime/errors.h"

namespace {

class TDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::tm tm{};
        tm.tm_year = 2026 - 1900;
        tm.tm_mon = 11;
        tm.tm_mday = 30;
        tm.tm_hour = 7;
        tm.tm_min = 5;
        tm.tm_sec = 9;
        // -1 lets mktime work out daylight saving for this local time. The 42 milliseconds added
        // below appear as `.042`, padded to three digits.
        tm.tm_isdst = -1;
        auto t = std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(42);
        TDebug::setClock([t] { return t; });
        saved_ = TDebug::currentMode;
    }
    void TearDown() override {
        TDebug::setClock({});
        TDebug::currentMode = saved_;
    }
    engine::Log::Capture log_;
    int saved_ = 15;
};

// Counts its conversions to Value, which shows whether a log call touched its arguments.
struct Loud {
    operator engine::Value() const {
        ++conversions;
        return engine::Value("loud");
    }
    static inline int conversions = 0;
};

}  // namespace

TEST_F(TDebugTest, LineFormat) {
    EXPECT_EQ(TDebug::safeString("a {0} b", std::vector<engine::Value>{engine::Value(3)}),
              "2026-12-30 07:05:09.042   a 3 b");
    // With no arguments the text is taken as it stands, so an open brace is no error.
    EXPECT_EQ(TDebug::safeString("{not a placeholder", {}), "2026-12-30 07:05:09.042   {not a placeholder");
}

TEST_F(TDebugTest, MaskTable) {
    // Bit 1 is info, 2 debug, 4 warning and 8 error; 6 = 2 + 4 therefore opens debug and warning.
    struct Row {
        int mask;
        bool debug, info, warning, error;
    } rows[] = {{15, true, true, true, true},   {8, false, false, false, true}, {0, false, false, false, false},
                {1, false, true, false, false}, {2, true, false, false, false}, {6, true, false, true, false}};
    for (const auto& r : rows) {
        TDebug::initTDebugMode(r.mask);
        log_.clear();
        TDebug::logDebug("d");
        TDebug::logInfo("i");
        TDebug::logWarning("w");
        TDebug::logError("e");
        auto lines = log_.lines();
        std::string got;
        // The message is one letter and ends the line, so the last character tells which call got
        // through, in call order.
        for (const auto& l : lines) got += l.text.back();
        std::string want =
            std::string(r.debug ? "d" : "") + (r.info ? "i" : "") + (r.warning ? "w" : "") + (r.error ? "e" : "");
        EXPECT_EQ(got, want) << "mask " << r.mask;
    }
}

TEST_F(TDebugTest, ClosedLevelFormatsNothing) {
    TDebug::initTDebugMode(DebugMode::error);
    Loud::conversions = 0;
    TDebug::logDebug("{0}", Loud{});
    TDebug::logWarning("{5}", 1);  // would fail if it were formatted
    EXPECT_EQ(Loud::conversions, 0);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(TDebugTest, BadPlaceholderRaisesAndWritesNothing) {
    // One argument makes {0} the sole valid index, so {1} raises before anything is written.
    EXPECT_THROW(TDebug::logError("{1}", 1), engine::FormatError);
    EXPECT_TRUE(log_.lines().empty());
    TDebug::logError("levels {0}", engine::Value(DebugMode::error));
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].level, engine::LogLevel::Error);
}
