#pragma once

#include <QMainWindow>

struct AppContext;
class QLabel;

// The main window. Its first showing runs the start-up sequence: flag.ini, the database named in
// mediaset.ini, and the connection window when that database cannot be opened.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(AppContext &context, QWidget *parent = nullptr);

    // Opens the configured database; on failure shows the error's own text and returns false.
    bool openDatabase();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showDatabaseInUse(const QString &displayName);

    AppContext &m_context;
    QLabel *m_databaseLabel;
};
