-- Zuva database, schema step 1. Keep the twin file of the other backend in step with this one.
-- Dates are ISO yyyy-MM-dd, times HH:mm:ss. The batch-edited tables fenleibiao and
-- tempcaigoumingxibiao carry a surrogate key rid so held changes can find their row again.
CREATE TABLE dingdanbiao (
    定单号 INTEGER,
    新郎 TEXT,
    新娘 TEXT,
    新郎电话 TEXT,
    新娘电话 TEXT,
    新房地址 TEXT,
    娘家地址 TEXT,
    委托人 TEXT,
    委托人电话 TEXT,
    接待员 TEXT,
    接待电话 TEXT,
    预定酒店 TEXT,
    典礼位置 TEXT,
    定单日期 TEXT,
    进店日期 TEXT,
    婚礼日期 TEXT,
    典礼时间 TEXT,
    来店方式 TEXT,
    费用总计 NUMERIC,
    折扣率 NUMERIC,
    折扣授权人 TEXT,
    签单金额 NUMERIC,
    定金 NUMERIC,
    备注 TEXT,
    门店编号 TEXT,
    定单状态 TEXT,
    状态 TEXT
);
CREATE TABLE dingdanshujubiao (
    定单号 INTEGER,
    编号 INTEGER,
    服务分类 TEXT,
    详细分类 TEXT,
    名称 TEXT,
    数量 NUMERIC,
    签单单价 NUMERIC,
    签单总价 NUMERIC,
    婚礼日期 TEXT,
    定单日期 TEXT,
    典礼时间 TEXT,
    门店编号 TEXT,
    备注 TEXT,
    图片位置 TEXT
);
CREATE TABLE zhuchibiao (
    定单号 INTEGER,
    名称 TEXT,
    婚礼日期 TEXT,
    典礼时间 TEXT,
    定单日期 TEXT,
    上午场数 NUMERIC,
    下午场数 NUMERIC,
    状态 TEXT
);
CREATE TABLE dingdanwupinbiao (
    定单号 INTEGER,
    服务分类 TEXT,
    详细分类 TEXT,
    服务名称 TEXT,
    物品名称 TEXT,
    数量 NUMERIC,
    单价 NUMERIC,
    总价 NUMERIC,
    婚礼日期 TEXT,
    门店编号 TEXT
);
CREATE TABLE dingdanhuacaibiao (
    定单号 INTEGER,
    服务分类 TEXT,
    详细分类 TEXT,
    服务名称 TEXT,
    物品名称 TEXT,
    数量 NUMERIC,
    单价 NUMERIC,
    总价 NUMERIC,
    婚礼日期 TEXT,
    门店编号 TEXT
);
CREATE TABLE renyuanfenpeibiao (
    定单号 INTEGER,
    职务 TEXT,
    姓名 TEXT,
    联系方式 TEXT,
    地址 TEXT,
    特征评价 TEXT,
    费用 NUMERIC,
    工作日期 TEXT,
    工作时间 TEXT,
    备注 TEXT,
    状态 TEXT
);
CREATE TABLE dingdanzhichufeiyongbiao (
    定单号 INTEGER,
    支出类别 TEXT,
    分类 TEXT,
    名称 TEXT,
    数量 NUMERIC,
    金额 NUMERIC,
    经办人 TEXT,
    日期 TEXT,
    门店编号 TEXT,
    备注 TEXT,
    付款金额 NUMERIC
);
CREATE TABLE huankuanbiao (
    定单号 INTEGER,
    新郎 TEXT,
    新娘 TEXT,
    婚礼日期 TEXT,
    签单金额 NUMERIC,
    交款类型 TEXT,
    交款金额 NUMERIC,
    收款日期 TEXT,
    经办人 TEXT,
    门店编号 TEXT,
    状态 TEXT
);
CREATE TABLE hetongbiao (
    定单号 INTEGER,
    化妆合同 TEXT,
    摄像合同 TEXT,
    摄影合同 TEXT,
    婚车合同 TEXT,
    其他合同 TEXT,
    婚庆合同 TEXT
);
CREATE TABLE fenleibiao (
    rid INTEGER PRIMARY KEY,
    服务分类 TEXT,
    详细分类 TEXT,
    名称 TEXT,
    所需物品 TEXT,
    数量 NUMERIC,
    单价 NUMERIC
);
CREATE TABLE kucunbiao (
    物品名称 TEXT,
    物品编码 TEXT,
    成本 NUMERIC,
    单价 NUMERIC,
    数量 NUMERIC,
    上限数量 NUMERIC,
    下限数量 NUMERIC,
    状态 TEXT,
    总计费用 NUMERIC
);
CREATE TABLE tempcaigoumingxibiao (
    rid INTEGER PRIMARY KEY,
    物品名称 TEXT,
    数量 NUMERIC,
    单价 NUMERIC,
    总计费用 NUMERIC,
    经手人 TEXT
);
CREATE TABLE caigoumingxibiao (
    物品名称 TEXT,
    数量 NUMERIC,
    单价 NUMERIC,
    总计费用 NUMERIC,
    经手人 TEXT
);
CREATE TABLE zhichudengjibiao (
    支出类别 TEXT,
    支出项目 TEXT,
    收款单位 TEXT,
    付款金额 NUMERIC,
    付款日期 TEXT,
    经办人 TEXT,
    备注 TEXT,
    门店编号 TEXT
);
CREATE TABLE renyuanbiao (
    姓名 TEXT,
    职务 TEXT,
    联系方式 TEXT,
    佣金 NUMERIC,
    特征评价 TEXT,
    地址 TEXT
);
CREATE TABLE fendianbiao (
    门店编号 TEXT,
    分店地址 TEXT,
    联系人 TEXT,
    电话 TEXT
);
CREATE TABLE userbiao (
    用户名 TEXT,
    密码 TEXT,
    门店编号 TEXT,
    权限 TEXT,
    收入管理 TEXT,
    支出管理 TEXT,
    数据统计 TEXT,
    用户授权 TEXT,
    备份数据 TEXT,
    预定管理 TEXT,
    合同管理 TEXT,
    数据上传 TEXT,
    信息录入 TEXT,
    分店设置 TEXT
);
CREATE TABLE companyinfo (
    公司名称 TEXT,
    公司地址 TEXT,
    联系人 TEXT,
    电话 TEXT
);
CREATE TABLE tempconnection (
    测试连接 TEXT
);
CREATE UNIQUE INDEX uq_dingdanbiao ON dingdanbiao (定单号);
CREATE UNIQUE INDEX uq_dingdanshujubiao ON dingdanshujubiao (定单号, 编号);
CREATE UNIQUE INDEX uq_kucunbiao ON kucunbiao (物品名称);
CREATE UNIQUE INDEX uq_userbiao ON userbiao (门店编号, 用户名);
CREATE UNIQUE INDEX uq_fendianbiao ON fendianbiao (门店编号);
CREATE INDEX ix_dingdanbiao_0 ON dingdanbiao (门店编号);
CREATE INDEX ix_dingdanbiao_1 ON dingdanbiao (定单状态);
CREATE INDEX ix_dingdanbiao_2 ON dingdanbiao (婚礼日期);
CREATE INDEX ix_dingdanshujubiao_3 ON dingdanshujubiao (婚礼日期);
CREATE INDEX ix_zhuchibiao_4 ON zhuchibiao (定单号);
CREATE INDEX ix_zhuchibiao_5 ON zhuchibiao (名称, 婚礼日期);
CREATE INDEX ix_dingdanwupinbiao_6 ON dingdanwupinbiao (定单号);
CREATE INDEX ix_dingdanwupinbiao_7 ON dingdanwupinbiao (婚礼日期);
CREATE INDEX ix_dingdanhuacaibiao_8 ON dingdanhuacaibiao (定单号);
CREATE INDEX ix_dingdanhuacaibiao_9 ON dingdanhuacaibiao (婚礼日期);
CREATE INDEX ix_renyuanfenpeibiao_10 ON renyuanfenpeibiao (定单号);
CREATE INDEX ix_renyuanfenpeibiao_11 ON renyuanfenpeibiao (工作日期);
CREATE INDEX ix_dingdanzhichufeiyongbiao_12 ON dingdanzhichufeiyongbiao (定单号);
CREATE INDEX ix_dingdanzhichufeiyongbiao_13 ON dingdanzhichufeiyongbiao (日期);
CREATE INDEX ix_huankuanbiao_14 ON huankuanbiao (定单号);
CREATE INDEX ix_huankuanbiao_15 ON huankuanbiao (收款日期);
CREATE INDEX ix_hetongbiao_16 ON hetongbiao (定单号);
CREATE INDEX ix_fenleibiao_17 ON fenleibiao (服务分类, 详细分类, 名称);
CREATE INDEX ix_tempcaigoumingxibiao_18 ON tempcaigoumingxibiao (经手人);
CREATE INDEX ix_zhichudengjibiao_19 ON zhichudengjibiao (付款日期);
CREATE INDEX ix_userbiao_20 ON userbiao (用户名);
INSERT INTO tempconnection (测试连接) VALUES ('1');
