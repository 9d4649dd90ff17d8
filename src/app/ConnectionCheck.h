#pragma once

#include "data/DatabaseLocation.h"
#include "data/Result.h"

struct RunState;
class TDataModule1;

// The check every data operation runs first: re-read flag.ini, ask the database, and when it no
// longer answers, switch to the fallback file data/kel.db in the program folder. The switch is
// announced through TDataModule1::locationChanged, so the status bar always names the database
// in use. A program configured for a database server never falls back to a local file, where
// new orders would be invisible to every other shop: it reports the lost connection instead.
class ConnectionCheck {
public:
    enum class Outcome {
        Connected,          // the database answered
        SwitchedToFallback, // it did not; the fallback file is now in use
        FlagIniCreated,     // flag.ini was missing and has been created with its defaults
        Failed,             // neither the database nor the fallback answers
    };

    ConnectionCheck(RunState &state, TDataModule1 &db) : m_state(state), m_db(db) {}

    // True when the database can be used.
    bool CheckConnection() { return usable(run()); }
    Outcome run();
    static bool usable(Outcome outcome) { return outcome == Outcome::Connected || outcome == Outcome::SwitchedToFallback; }

    // What the connection window's 连接 button opens: the fallback file, or, for a program
    // configured for a database server, that server again.
    Status reconnect();

private:
    DatabaseLocation fallbackLocation() const;

    RunState &m_state;
    TDataModule1 &m_db;
};
