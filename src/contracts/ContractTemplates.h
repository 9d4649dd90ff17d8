#pragma once

#include "ContractKinds.h"

#include "data/Result.h"

#include <QByteArray>
#include <QString>

// The six contract templates the program ships: one .docx per contract kind, named after the
// kind's template, holding every placeholder of the kind. The documents are kept as
// WordprocessingML sources in the resources and packed here.
class ContractTemplates {
public:
    // The .docx bytes of one kind's template. `company` names the shop in the page header and
    // as the service party; left empty, the party line is a blank to fill in by hand.
    static Result<QByteArray> package(const ContractKind &kind, const QString &company = {});

    // Writes the six templates into `folder` (created when missing), each under a temporary
    // name first and then renamed over a file of the same name.
    static Status writeAll(const QString &folder, const QString &company = {});
};
