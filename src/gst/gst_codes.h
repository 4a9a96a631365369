#pragma once
// The codes the GST portal's offline tool takes: a state as "NN-State name"
// (place of supply) and a unit as its quantity code ("PCS-PIECES").
#include <QString>

namespace gst {

// The state list's "NN-State name" for a state as an account keeps it
// ("27-Maharashtra", "27", "maharashtra"); "" when it names no state
// (empty, "Consumer").
QString GstStateName(const QString& stored);

// The state a GSTIN was issued in (its first two digits); "" without one.
QString GstStateOfGstin(const QString& gstin);

// The company's own state, from its GSTIN (gCompanyVatNo); "" without one.
QString CompanyGstState();

// Where a supply takes place: the party's state, else the state of the
// party's GSTIN, else the company's own (a walk-in buyer, an account without
// a state). homeState as GstStateName gives it.
QString GstPlaceOfSupply(const QString& partyState, const QString& partyGstin,
                         const QString& homeState);

// The portal's unit quantity code of a unit as items and lines keep it
// ("PCS", "Kg", "ltr"); "OTH-OTHERS" for a unit the list does not know.
QString GstUqc(const QString& unit);

}  // namespace gst
