#pragma once

#include "app/scenario/DemoWindows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <random>
#include <utility>

namespace scenario {

// One demo user per role, in the number order the user window gives them.
struct DemoUser
{
    QString number;
    QString name;
    QString role;
    QString password;
};

struct DemoMaterial
{
    QString number;
    QString description;
    QString unit;
    double cost = 0;
    bool shortStock = false; // opened below its lowest stock level
};

// What the shop makes: an item clients order, with the materials one unit of it uses.
struct DemoProduct
{
    QString number;
    QString description;
    QString unit;
    double price = 0;
    int smallest = 1; // the quantities a client orders
    int largest = 1;
    QList<std::pair<QString, double>> uses; // material number, quantity per unit
};

// The sign-and-print company of the demo database: organisations, warehouses, departments,
// dictionary entries, materials with opening stock, clients, providers, accounts, a user per
// role, employees with their photos and memos, every row entered through the window a clerk
// uses for it.
class DemoCompany
{
public:
    DemoCompany(std::mt19937& random, demo::DayClock& clock);

    // The master data, entered on the first day of the period.
    void build();

    static const QList<DemoUser>& users();
    static QString branchAdministrator() { return QStringLiteral("190001"); }
    // Signs the workstation in as a user of the demo (the administrator 180001 included).
    static void signIn(const QString& userNumber);
    // The user of a role ("客服", "生产计划", "仓库管理", "采购", "出纳", "系统管理").
    static QString userOf(const QString& role);

    const QList<DemoMaterial>& materials() const { return m_materials; }
    const QList<DemoProduct>& products() const { return m_products; }
    const QList<DemoProduct>& branchProducts() const { return m_branchProducts; }
    const DemoMaterial* material(const QString& number) const;
    const QStringList& clients() const { return m_clients; }
    const QStringList& branchClients() const { return m_branchClients; }
    const QStringList& providers() const { return m_providers; }
    const QStringList& accounts() const { return m_accounts; }
    QString rawWarehouse() const { return QStringLiteral("1801"); }
    QString finishedWarehouse() const { return QStringLiteral("1803"); }

    // Memos of a day, through the memo window.
    void addMemo(const QString& subject, const QString& text);

private:
    void organisations();
    void warehousesAndDepartments(const QString& organisation);
    void dictionary();
    void materialData();
    void partners();
    void branchPartners();
    void accountData();
    void usersAndRights();
    void openingStock();
    void employees();
    void branchAdministrator(const QString& name, const QString& password);
    int pick(int n) { return int(m_random() % quint32(n)); }

    std::mt19937& m_random;
    demo::DayClock& m_clock;
    QList<DemoMaterial> m_materials;
    QList<DemoProduct> m_products;
    QList<DemoProduct> m_branchProducts;
    QStringList m_clients;
    QStringList m_branchClients;
    QStringList m_providers;
    QStringList m_accounts;
};

} // namespace scenario
