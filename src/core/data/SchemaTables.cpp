/*
 * Lists, as compact text, every table and index the schema defines, for Schema to turn into
 * definitions and CREATE statements for either dialect. tables() gives each table a name and a
 * space-separated string of Name:type tokens plus an optional key(...) token, which parseTable
 * splits at the first colon; indexes() gives a name, table, comma-separated column list and unique
 * flag that are spliced verbatim into CREATE [UNIQUE] INDEX. Both lists are function-local statics
 * built on the first call and returned by reference. Edits here shape only newly created
 * databases; existing ones change only through an upgrade step and a higher CurrentVersion.
 */
#include "Schema.h"

// Column types: auto = auto key, int, dbl, money (4 decimals), dt = date/time, tN = text of width N,
// memo = long text, blob = binary. "key(...)" names a composite primary key.
// Small integers of the original layout are full integers here: ids outgrow 32,767.
const QList<TableLayout> &Schema::tables()
{
    // Tokens are split on spaces, so no name or key list may hold a space. A type that starts with
    // t and is none of the other keywords is text, with its width taken from the number after the
    // t, so t120 gives width 120. For key(GoodsID,StorageID), parseTable keeps the text between
    // key( and the closing bracket and splits it on commas, giving two key columns, which CREATE
    // TABLE marks NOT NULL. Entries with neither key(...) nor an auto column, such as
    // StockHistory, UserRole and SchemaVersion, get no PRIMARY KEY clause. Each table's columns
    // are created in the order written.
    static const QList<TableLayout> specs = {
        // ---- reference data
        {"GoodsInfo", "GoodsID:auto GoodsName:t120 PY:t20 GoodCode:t50 BarCode:t50 GoodsTypeID:int GoodsUnitID:int "
                      "HasSubUnit:int SubUnitID:int SubUnitRate:dbl Spec:t120 Model:t120 Brand:t50 Color:t50 "
                      "ProducingArea:t50 Manufacturer:t120 ProviderID:int ProduceDate:dt KeepQualityTerm:int "
                      "StockPrice:money UnitPrice:money SalePrice:money SalePrice1:money SalePrice2:money "
                      "SalePrice3:money SalePrice4:money SalePrice5:money LowerStorage:dbl TopStorage:dbl "
                      "CustomField1:t50 CustomField2:t50 CustomField3:t50 CustomField4:t50 CustomField5:t50 "
                      "CustomField6:t50 CustomField7:t50 CustomField8:t50 CustomField9:t50 CustomField10:t50 "
                      "Picture:blob HasPic:int Flag:int FlagColor:t50 IsValid:int AddDate:dt Remark:t255"},
        {"TBGoodsPicture", "PicID:auto GoodsID:int Title:t120 FileName:t255 FileExt:t20 PicType:int Picture:blob Remark:t255"},
        {"GoodsType", "GoodsTypeID:auto GoodsTypeName:t120 ParentGoodsTypeID:int SortNum:int Remark:t255 IsValid:t18"},
        {"GoodsUnit", "GoodsUnitID:auto GoodsUnitName:t50 GoodUnitCode:t50 SortNum:int Remark:t255"},
        {"ColorInfo", "ColorID:auto ColorName:t30"},
        {"StorageInfo", "StorageID:auto StorageCode:t50 StorageName:t120 IsDefault:int LicenseToID:t255 "
                        "LicenseToName:t255 Remark:t255"},
        {"GoodsSectionInfo", "GoodsSectionID:auto StorageID:int GoodsSectionName:t100 Remark:t255"},
        {"CustomerInfo", "CustomerID:auto CustomerKind:int CustomerName:t120 GroupID:int ContactMan:t50 ContactManSex:int "
                         "ContactPhone:t50 MobilePhone:t50 OfficePhone:t50 FaxNum:t50 Address:t200 ZipCode:t20 "
                         "Email:t120 Url:t120 MSN:t120 OICQ:t20 AccountBank:t120 AccountNo:t50 TaxNo:t50 "
                         "CustomerType:int CustomerTypeID:int CustomerLevelID:int StateID:int CityID:int "
                         "LastContactDate:dt IsDefault:int IsValid:int Remark:t255"},
        {"CustomerGroup", "GroupID:int GroupName:t120 ParentGroupID:int CustomerKind:int GroupType:int UserNum:int "
                          "Createdate:dt key(GroupID)"},
        {"DeptInfo", "DeptID:auto DeptName:t120 DeptCode:t30 MnemonicCode:t30 ParentDeptID:int Remark:t255"},
        {"CompanyInfo", "ID:int FullName:t255 ShortName:t120 LegalMan:t50 Address:t255 ZipCode:t50 ContactPhone:t50 "
                        "FaxNum:t50 Remark:t255 key(ID)"},
        {"CommonPhrase", "PhraseID:auto PhraseType:int Content:t255 Remark:t255"},
        {"CustomField", "ID:int FieldName1:t50 FieldName2:t50 FieldName3:t50 FieldName4:t50 FieldName5:t50 "
                        "FieldName6:t50 key(ID)"},
        {"GoodFieldCustom", "ID:int GoodsName:t50 GoodCode:t50 Spec:t50 Model:t50 Brand:t50 ProduceDate:t50 key(ID)"},
        {"ShipmentCustomField", "ID:int ReportCustomField1:t50 ReportCustomField2:t50 ReportCustomField3:t50 "
                                "ReportCustomField4:t50 key(ID)"},
        // ---- documents
        {"StockBill", "StockBillID:auto StockBillCode:t30 BillCodeByYear:t50 StockTypeID:int ProviderID:int "
                      "ProviderName:t120 StockDate:dt AddDate:dt UserID:int MakeBillMan:t50 Manager:t50 StorageID:int "
                      "PaperCode:t50 DeliverBillNo:t50 ShouldPay:dbl RealPay:dbl IsSent:int ExamMan:t50 Director:t50 "
                      "FinanceStaff:t50 BookKeeper:t50 StoreKeeper:t50 ReportCustomField1:t50 ReportCustomField2:t50 "
                      "ReportCustomField3:t50 ReportCustomField4:t50 ReportCustomField5:t50 Remark:t255 Flag:int "
                      "ShipmentBillID:int"},
        {"StockDetail", "DetailID:auto StockBillID:int GoodsID:int StorageID:int Amount:dbl UnitPrice:dbl "
                        "ProduceDate:dt PeriodOfValidity:dt BatchNo:t50 PNs:t255 GoodsSection:t255 "
                        "GoodsSectionGUID:t50 RealPay:money KeepQualityTerm:int Remark:t255"},
        {"StockType", "StockTypeID:int StockTypeName:t50 key(StockTypeID)"},
        {"ShipmentBill", "ShipmentBillID:auto ShipmentBillCode:t50 BillCodeByYear:t50 ShipmentTypeID:int CustomerID:int "
                         "CustomerName:t120 ShipmentDate:dt AddDate:dt UserID:int MakeBillMan:t20 Manager:t20 "
                         "StorageID:int PaperCode:t50 InvoiceNo:t50 DeliverAddress:t180 DeliverCorp:t120 "
                         "ShouldReceive:dbl RealReceive:dbl RealPay:money rebate:dbl IsSent:int ExamMan:t50 Director:t50 "
                         "FinanceStaff:t50 BookKeeper:t50 StoreKeeper:t50 ReportCustomField1:t50 "
                         "ReportCustomField2:t50 ReportCustomField3:t50 ReportCustomField4:t50 "
                         "ReportCustomField5:t50 PathID:int Flag:int StockBillID:int Remark:t255"},
        {"ShipmentDetail", "DetailID:auto ShipmentBillID:int GoodsID:int StorageID:int Amount:dbl UnitPrice:dbl "
                           "DeliverPrice:dbl SubUnitName:t50 SubAmount:dbl SubUnitPrice:dbl BatchNo:t50 PNs:t255 "
                           "GoodsSection:t255 GoodsSectionGUID:t50 IsPrint:int Remark:t255"},
        {"ShipmentType", "ShipmentTypeID:int ShipmentTypeName:t50 key(ShipmentTypeID)"},
        {"StockCheck", "CheckID:auto CheckCode:t50 PaperCode:t50 Title:t120 StorageID:int CheckDate:dt AddDate:dt "
                       "UserID:int Manager:t20 GoodsType:int Balance:money IsUpdate:int Remark:t255"},
        {"StockCheckDetail", "CheckDetailID:auto CheckID:int GoodsID:int StorageID:int DetailID:int Amount:dbl "
                             "CheckAmount:dbl Price:money ProduceDate:dt PeriodOfValidity:dt AddDate:dt Remark:t255"},
        {"GoodsCheckGoodsSection", "GUID:t50 CheckID:int GoodsSectionID:int OldAmount:dbl CheckAmount:dbl Remark:t255"},
        {"GoodsMove", "MoveID:auto MoveCode:t50 PaperCode:t50 MoveDate:dt AddDate:dt SourceStorageID:int "
                      "DestStorageID:int UserID:int Manager:t20 IsExec:int Remark:t255"},
        {"GoodsMoveDetail", "MoveDetailID:auto MoveID:int GoodsID:int StorageID:int DetailID:int Amount:dbl "
                            "MoveAmount:money Price:money AddDate:dt Remark:t255 StockBillID:int StockDate:dt "
                            "StockPrice:money"},
        {"StockInit", "InitID:auto InitDate:dt GoodsID:int StorageID:int Amount:dbl Price:money IsImport:int "
                      "GoodsSectionGUID:t50 UserID:int UnitID:int Remark:t255"},
        // ---- stock engine
        {"OperType", "OperTypeID:int Direct:int OperTypeName:t50 key(OperTypeID)"},
        {"StockHistory", "OperDate:dt OperTypeID:int PrikeyID:int DetailID:int GoodsID:int StorageID:int Amount:dbl "
                         "Price:money AddDate:dt UserID:int"},
        // ReceiptAmount, ReceiptValue: the pair's inbound quantity and value (transfers in excluded),
        // so a posting finds its goods's average price without reading the other storages' ledger.
        {"GoodsStock", "GoodsID:int StorageID:int Amount:dbl AvePrice:dbl AddDate:dt ReceiptAmount:dbl ReceiptValue:dbl "
                       "key(GoodsID,StorageID)"},
        {"GoodsStockDetail", "DetailID:auto GoodsID:int StorageID:int StockType:int AddDate:dt Amount:dbl "
                             "RetainAmount:dbl Price:money StockBillID:int StockDetailID:int ProduceDate:dt "
                             "PeriodOfValidity:dt BatchNo:t50 GoodsSection:t255 MoveID:int MoveDetailID:int "
                             "SubDetailID:int"},
        {"StockGoodsSection", "GUID:t50 OperType:int GoodsSectionID:int Amount:dbl"},
        {"GoodsSectionChangeDetail", "GoodsID:int GoodsSectionID:int StorageID:int Amount:dbl OperType:int "
                                     "PrikeyID:int PriDetailID:int OperDate:dt"},
        // ---- accounts
        {"AccountPayable", "PayableID:auto ProviderID:int ProviderName:t120 StockBillID:int BillNo:t50 HappenDate:dt "
                           "PayDate:dt ShouldPay:money RealPay:money Balance:money ChargeType:int AccountID:int "
                           "UserNum:int ExamState:int ExamUserNum:int ExamDate:dt Remark:t255"},
        {"AccountReceivable", "ReceivableID:auto CustomerID:int CustomerName:t120 ShipmentBillID:int BillNo:t50 "
                              "HappenDate:dt ReceiveDate:dt ShouldReceive:money RealReceive:money Balance:money "
                              "ChargeType:int AccountID:int UserNum:int ExamUserNum:int ExamState:int ExamDate:dt "
                              "Remark:t255"},
        {"PayReg", "RegID:auto PayableID:int AccountID:int UserNum:int ExamState:int ExamUserNum:int RegDate:dt "
                   "ExamDate:dt PayMoney:money ReceiveMan:t50 Remark:t255"},
        {"ReceiveReg", "RegID:auto ReceivableID:int AccountID:int UserNum:int ExamState:int ExamUserNum:int "
                       "RegDate:dt ExamDate:dt ReceiveMoney:money PayMan:t50 Remark:t255"},
        {"Account", "AccountID:int AccountName:t120 IsDel:int key(AccountID)"},
        // ---- production
        {"ProduceFormula", "FormulaID:auto FormulaName:t120 GoodsID:int UserID:int AddDate:dt Remark:t255"},
        {"ProduceFormulaDetail", "FormulaID:int GoodsID:int Amount:dbl Percentage:dbl IsPrint:int Remark:t255"},
        // ---- system tables
        {"UserInfo", "UserID:auto UserName:t30 LoginName:t30 PassWord:t255 IsValid:int DeptID:int PassQuestion:t120 "
                     "PassQA:t120 UserType:int NotAllowViewGoodName:int"},
        {"RoleInfo", "RoleID:auto RoleName:t50 Description:t255 Remark:t255 Flag:int"},
        {"UserRole", "UserID:int RoleID:int"},
        {"RoleRight", "RoleID:int RightID:int"},
        {"SysRight", "RightID:int RightName:t100 OrderNo:int key(RightID)"},
        {"SysParam", "ParamName:t100 ParamValue:memo key(ParamName)"},
        {"DecimaLengthSet", "ID:int AmountLength:int PriceLength:int MoneyLength:int key(ID)"},
        {"ReportType", "RecordID:int ReportTypeID:int ParentReportTypeID:int TwoTypeID:int OrderNo:int "
                       "ReportTypeName:t100 key(RecordID)"},
        {"ReportList", "ReportID:auto ReportName:t100 ReportTypeID:int TwoTypeID:int IsDefault:int ReportContent:blob "
                       "ReportFilePath:t255 PrintRowCount:int AddDate:dt Remark:t255"},
        {"DBUpdateLog", "LogDate:dt LogCode:t20 LogTitle:t100"},
        {"UpdateLog", "OperID:int UserID:int TableName:t50 PriKeyValue:t100 UpdateFieldName:t50 OldValue:t255 "
                      "NewValue:t255 AddDate:dt Remark:t255"},
        {"SchemaVersion", "Version:int"},
        // SQLite workstations learn of each other's changes from here (PostgreSQL notifies).
        {"ChangeLog", "ChangeID:auto Payload:t2000"},
    };
    // The fixed rows written when a database is created go into StockType, ShipmentType, OperType,
    // SysRight, DecimaLengthSet, CompanyInfo, CustomField, GoodFieldCustom, ShipmentCustomField
    // and SchemaVersion by column name, so renaming those columns breaks their inserts. tableDef()
    // scans this list in order and returns the first name that matches case-insensitively, so
    // names must differ by more than case. The ChangeLog entry is also what the version 6 upgrade
    // builds when that table is missing, so changing its layout changes upgraded databases too.
    // The token grammar cannot express foreign keys, so the order of tables does not matter to
    // creation.
    return specs;
}

// Indexes for the hot paths: the ledger by pair and by document, lines by header and by goods,
// headers by date, unique bill numbers.
const QList<IndexLayout> &Schema::indexes()
{
    // Each entry becomes CREATE [UNIQUE] INDEX name ON table (columns), run after every table is
    // created and in the same transaction as the fixed rows. Several entries repeat what an
    // upgrade step builds: IX_StockDetail_Goods at version 4, IX_StockHistory_Pair at version 5,
    // the GoodsStockDetail, StockCheckDetail and GoodsMoveDetail batch indexes at version 8,
    // UX_StockBill_Year at version 2 and UX_ShipmentBill_Year at version 3. Their names and column
    // lists must match those steps, or new and upgraded databases end up with different indexes.
    // Version 3 refuses to build its unique index while duplicate yearly numbers are stored.
    static const QList<IndexLayout> specs = {
        // Covers the balance sums and averages, so they never visit the ledger table itself, and
        // with the date the movement summary, grouped per goods in index order without a sort.
        {"IX_StockHistory_Pair", "StockHistory", "GoodsID,StorageID,OperTypeID,Amount,Price,OperDate", false},
        {"IX_StockHistory_Doc", "StockHistory", "OperTypeID,PrikeyID", false},
        {"IX_StockHistory_Date", "StockHistory", "OperDate", false},
        {"IX_StockDetail_Bill", "StockDetail", "StockBillID", false},
        // The goods indexes of the document lines cover the goods total check (line amount and header key);
        // the stock-in one also the average purchase price per goods.
        {"IX_StockDetail_Goods", "StockDetail", "GoodsID,StockBillID,Amount,UnitPrice", false},
        {"IX_ShipmentDetail_Bill", "ShipmentDetail", "ShipmentBillID", false},
        {"IX_ShipmentDetail_Goods", "ShipmentDetail", "GoodsID,ShipmentBillID,Amount", false},
        {"IX_StockCheckDetail_Check", "StockCheckDetail", "CheckID", false},
        {"IX_StockCheckDetail_Goods", "StockCheckDetail", "GoodsID,CheckID,CheckAmount,Amount", false},
        {"IX_GoodsMoveDetail_Move", "GoodsMoveDetail", "MoveID", false},
        {"IX_GoodsMoveDetail_Goods", "GoodsMoveDetail", "GoodsID", false},
        {"IX_StockInit_Goods", "StockInit", "GoodsID,Amount", false},
        {"IX_StockBill_Date", "StockBill", "StockDate", false},
        {"IX_ShipmentBill_Date", "ShipmentBill", "ShipmentDate", false},
        {"IX_StockCheck_Date", "StockCheck", "CheckDate", false},
        {"IX_GoodsMove_Date", "GoodsMove", "MoveDate", false},
        {"UX_StockBill_Code", "StockBill", "StockBillCode", true},
        {"UX_StockBill_Year", "StockBill", "BillCodeByYear", true},
        {"UX_ShipmentBill_Code", "ShipmentBill", "ShipmentBillCode", true},
        {"UX_ShipmentBill_Year", "ShipmentBill", "BillCodeByYear", true},
        {"UX_StockCheck_Code", "StockCheck", "CheckCode", true},
        {"UX_GoodsMove_Code", "GoodsMove", "MoveCode", true},
        {"IX_GoodsInfo_Name", "GoodsInfo", "GoodsName", false},
        {"IX_GoodsInfo_Code", "GoodsInfo", "GoodCode", false},
        {"IX_GoodsInfo_BarCode", "GoodsInfo", "BarCode", false},
        {"IX_GoodsInfo_Type", "GoodsInfo", "GoodsTypeID", false},
        // A pair's batches in receipt order, with what settling their remainders reads.
        {"IX_GoodsStockDetail_Pair", "GoodsStockDetail",
         "GoodsID,StorageID,AddDate,Amount,RetainAmount,StockDetailID,MoveDetailID,StockBillID,BatchNo", false},
        // A batch is found by its receipt, under the document, when documents are saved.
        {"IX_GoodsStockDetail_Bill", "GoodsStockDetail", "StockBillID,StockDetailID", false},
        {"IX_GoodsStockDetail_Transfer", "GoodsStockDetail", "MoveID,MoveDetailID", false},
        {"IX_StockCheckDetail_Batch", "StockCheckDetail", "DetailID", false},
        {"IX_GoodsMoveDetail_Batch", "GoodsMoveDetail", "DetailID", false},
        {"IX_StockGoodsSection_GUID", "StockGoodsSection", "GUID", false},
        {"IX_GoodsSectionChange_Goods", "GoodsSectionChangeDetail", "GoodsID,GoodsSectionID", false},
        {"IX_UserRole_User", "UserRole", "UserID", false},
        {"IX_RoleRight_Role", "RoleRight", "RoleID", false},
        {"IX_TBGoodsPicture_Goods", "TBGoodsPicture", "GoodsID", false},
        {"IX_CustomerInfo_Kind", "CustomerInfo", "CustomerKind,GroupID", false},
        {"IX_DBUpdateLog_Code", "DBUpdateLog", "LogCode", false},
    };
    // The indexes are emitted in this order with no IF NOT EXISTS, so a name listed twice is an
    // SQL error when a database is created. The unique code indexes hold for every document kind
    // listed: two stock-in bills, stock-out bills, checks or transfers of one kind cannot share a
    // code. IX_DBUpdateLog_Code serves lookups by LogCode, such as the deletes in the version 2
    // and 7 steps. An index added here reaches existing databases only through a new upgrade step,
    // as versions 4 and 5 did by dropping their old index with IF EXISTS before creating the new
    // one.
    return specs;
}
