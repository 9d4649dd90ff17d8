-- Zuva database, schema step 2: the same statements on every backend.
-- 最大编号 is the highest 编号 an order has ever given a line. A removed line's number stays
-- taken, so a window or another workstation still pointing at it never reaches a new service.
CREATE TABLE dingdanbianhaobiao (
    定单号 INTEGER PRIMARY KEY,
    最大编号 INTEGER NOT NULL
);
-- The orders an older database already holds start from their highest line.
INSERT INTO dingdanbianhaobiao (定单号, 最大编号)
    SELECT 定单号, max(编号) FROM dingdanshujubiao
    WHERE 定单号 IS NOT NULL AND 编号 IS NOT NULL
    GROUP BY 定单号;
