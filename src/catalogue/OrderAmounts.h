#pragma once

// The amounts the catalogue, order entry and reservation windows keep in step. Windows read
// their boxes with parseNumber and show the results with formatNumber.

// Only the venue lines get the discount; discountRate is in per cent, 100 meaning none.
inline double signedAmount(double runningTotal, double venueTotal, double discountRate)
{
    return runningTotal - venueTotal * (100.0 - discountRate) / 100.0;
}

inline double unpaidAmount(double signedAmount, double deposit) { return signedAmount - deposit; }
