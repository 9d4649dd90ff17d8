#pragma once

#include "data/Money.h"
#include "data/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TDataModule1;

// A purchase as the purchasing window hands it over: the texts of its fields.
struct PurchaseForm {
    QString itemName;
    QString unitPrice;
    QString quantity;
    QString lowerLimit; // used only when the goods name is new to the stock
    QString upperLimit;
    QString total; // typed by the user, not computed from price and quantity
    QDate date;
};

// Booking purchases into stock: the stock row of the goods name is created or added to, the
// purchase line is recorded and the payment entered in the expense register, all in one
// transaction, so a failure anywhere leaves stock, purchase records and expenses as they were.
class PurchasingService {
public:
    PurchasingService(TDataModule1 &db, QString userName);

    static const QString NameMissing;
    static const QString QuantityNotValid;
    static const QString PriceNotValid;
    static const QString TotalNotValid;
    static const QString LimitNotValid;
    static const QString Booked;
    static const QString BookingFailed;

    // The largest quantity or limit one purchase takes, and the largest price or total.
    static constexpr qint64 MaxQuantity = 32767;
    static constexpr Money MaxAmount = Money::fromCents(100'000'000'00);

    // The goods names the service catalogue's records use, offered while a name is typed:
    // each once, empty ones left out, by name.
    Result<QStringList> suggestions();

    struct Booking {
        bool newItem = false; // the goods name was not in stock before
    };
    // Books one purchase. The goods name is taken without blanks around it; quantity, price,
    // total (and for a new item the limits) are checked before anything is written.
    Result<Booking> book(const PurchaseForm &form);

private:
    struct Checked {
        QString itemName;
        qint64 quantity = 0;
        Money unitPrice;
        Money total;
        qint64 lowerLimit = 0;
        qint64 upperLimit = 0;
    };
    Result<Checked> check(const PurchaseForm &form) const;

    TDataModule1 &m_db;
    QString m_userName;
};
