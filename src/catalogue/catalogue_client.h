#pragma once
/// @file Lists the online catalogue of aircraft definitions and downloads one into local storage.

#include <chrono>
#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include "storage_service.h"

namespace avelko {

/// @brief Where the catalogue is read; the defaults are fixed at build time.
struct CatalogueAddresses {
    QString listingUrl;  ///< repository contents API of the catalogue folder
    QString filesUrl;    ///< static-site folder of the files, ending with "/"
    static CatalogueAddresses defaults();
};

/// @brief "1 anomalie dans ses tables", "2 anomalies dans ses tables".
QString findingsCountText(std::size_t findings);

/// @brief File names of the definitions in a listing body (a JSON array of entries), in order:
/// entries whose "type" is "file" and whose "name", as text, ends with ".json". Throws, with a
/// French description, when the body is not JSON, not an array, or holds an entry that is not
/// an object.
QStringList decodeCatalogueListing(const QString& body);

/// @brief The catalogue operations of the calculator screen, given what they need of it.
class CatalogueClient : public QObject {
    Q_OBJECT
public:
    /// @param storage the screen's store (must outlive the client)
    /// @param reload the screen's reload, awaited after a download is stored
    /// @param showMessage shows a transient message at the bottom of the window
    /// @param isScreenPresent tells whether the screen is still in the window
    CatalogueClient(StorageService storage, std::function<QCoro::Task<>()> reload,
                    std::function<void(const QString&)> showMessage,
                    std::function<bool()> isScreenPresent,
                    CatalogueAddresses addresses = CatalogueAddresses::defaults(),
                    QObject* parent = nullptr);

    /// @brief File names of the definitions offered online; empty on any failure.
    /// @param waiter who waits for them, if anyone: once it is gone the request is dropped (it
    /// would hold one of the few connections to the server), quietly, with an empty list
    QCoro::Task<QStringList> _getOnlineCatalog(QPointer<QObject> waiter = {});
    /// @brief Downloads, stores and reloads; the outcome is shown as a message. Never throws.
    QCoro::Task<> _downloadAircraft(QString fileName);
    /// @brief "ab_cd.json" -> "AB CD".
    static QString _formatAircraftName(const QString& fileName);

    /// @brief How long a request may go without receiving anything before it gives up.
    static constexpr std::chrono::milliseconds noProgressLimit{30000};
    /// @brief Replaces noProgressLimit for the requests started from now on (tests).
    void setNoProgressLimit(std::chrono::milliseconds limit) { progressLimit = limit; }

private:
    /// The members are copied into each operation before it first waits, so an operation that
    /// outlives its client never reads the client again.
    StorageService storage;
    std::function<QCoro::Task<>()> reload;
    std::function<void(const QString&)> showMessage;
    std::function<bool()> isScreenPresent;
    CatalogueAddresses addresses;
    std::chrono::milliseconds progressLimit = noProgressLimit;
};

}  // namespace avelko
