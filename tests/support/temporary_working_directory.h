#pragma once
/// @file A fresh working directory for one test, as a new run of the application would see it.

#include <QString>
#include <QTemporaryDir>

namespace avelko::testing {

/// @brief Creates a temporary folder, makes it the working directory and resets the storage
/// layer (shared connection closed, databases folder forgotten); undoes all of it when destroyed.
class TemporaryWorkingDirectory {
public:
    TemporaryWorkingDirectory();
    ~TemporaryWorkingDirectory();
    TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
    TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

    bool isValid() const;
    /// @brief The folder's absolute path.
    QString path() const;
    /// @brief An absolute path inside the folder.
    QString filePath(const QString& relative) const;
    /// @brief Where the application keeps its database, relative to its working directory.
    static QString relativeDatabaseFile();
    /// @brief The application's database file in the folder (absolute).
    QString databaseFile() const;

    /// @brief Closes the storage's connection and forgets the databases folder, as at the end of a
    /// run; the next storage operation opens the file again, as the next run would.
    void restartStorage() const;

private:
    QTemporaryDir directory;
    QString previousDirectory;
};

}  // namespace avelko::testing
