#pragma once

#include "data/Result.h"

class TDataModule1;

// The payments customers make on their orders (huankuanbiao): every row carries a copy of its
// order's signed amount and the settlement state the order's rows share.
class Payments {
public:
    explicit Payments(TDataModule1 &db);

    // Copies the signed amount of every confirmed order (any state but a reservation) into the
    // order's payment rows, so lists of payments show what is signed now. Only rows whose copy
    // differs are written.
    Status refreshSignedAmounts();

private:
    TDataModule1 &m_db;
};
