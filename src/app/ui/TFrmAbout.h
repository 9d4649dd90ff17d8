#pragma once

#include <QDialog>

// 关于: the system's name and version.
class TFrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TFrmAbout(QWidget *parent = nullptr);
};
