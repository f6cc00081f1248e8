-- The sample application database: a small set of CDMA and analog tests with
-- their parameters and limits, written for this station. List parameters
-- (type 2) show catalogue texts ("r$" + id) and store the codes beside them.
INSERT INTO "DatabaseID" VALUES ('Orvel APP', '1.00.0002');

INSERT INTO "Application Info" VALUES ('Application Description', 'ZR 7361C/E & W5183A CDMA Mobile Tests');
INSERT INTO "Application Info" VALUES ('Application Title', 'Orvel CDMA Service Station');
INSERT INTO "Application Info" VALUES ('Sample Data', 'Demonstration plans, tests and limits for training');

INSERT INTO "Test Names" VALUES (1, 'Global Parameters', 'Setup');
INSERT INTO "Test Names" VALUES (2, 'Change Channel', 'Channel');
INSERT INTO "Test Names" VALUES (3, 'Change Chan For Channel Range', 'Channel');
INSERT INTO "Test Names" VALUES (4, 'Change Global Parameters', 'Setup');
INSERT INTO "Test Names" VALUES (5, 'CDMA Maximum RF Output Power', 'Transmitter');
INSERT INTO "Test Names" VALUES (6, 'CDMA Minimum RF Output Power', 'Transmitter');
INSERT INTO "Test Names" VALUES (7, 'CDMA Receiver Sensitivity FER', 'Receiver');
INSERT INTO "Test Names" VALUES (8, 'CDMA Frequency Error', 'Transmitter');
INSERT INTO "Test Names" VALUES (9, 'CDMA Waveform Quality', 'Transmitter');
INSERT INTO "Test Names" VALUES (10, 'CDMA Open Loop Power Range', 'Transmitter');
INSERT INTO "Test Names" VALUES (11, 'Analog RF Output Power', 'Analog');
INSERT INTO "Test Names" VALUES (12, 'Analog Frequency Error', 'Analog');
INSERT INTO "Test Names" VALUES (13, 'CDMA to Analog Handoff', 'Call Processing');
INSERT INTO "Test Names" VALUES (14, 'Generic Failure Test', 'Repair');
INSERT INTO "Test Names" VALUES (15, 'Voice Quality Check', 'Audio');

INSERT INTO "Spec Names" VALUES (1, 'None', 'None');
INSERT INTO "Spec Names" VALUES (2, 'Maximum Output Power (dBm)', 'MaxPower');
INSERT INTO "Spec Names" VALUES (3, 'Minimum Output Power (dBm)', 'MinPower');
INSERT INTO "Spec Names" VALUES (4, 'Frame Error Rate (%)', 'FER');
INSERT INTO "Spec Names" VALUES (5, 'Frequency Error (Hz)', 'FreqErr');
INSERT INTO "Spec Names" VALUES (6, 'Waveform Quality (rho)', 'Rho');
INSERT INTO "Spec Names" VALUES (7, 'Open Loop Power Error (dB)', 'OpenLoop');
INSERT INTO "Spec Names" VALUES (8, 'Analog Output Power (dBm)', 'AnalogPower');
INSERT INTO "Spec Names" VALUES (9, 'Analog Frequency Error (Hz)', 'AnalogFreqErr');
INSERT INTO "Spec Names" VALUES (10, 'Carrier Feedthrough (dBc)', 'Feedthrough');

-- Parameter types: 1 number, 2 list, 3 channel list, 4 free text,
-- 5 channel with band letter, 6 whole number, 7 signed whole number.
INSERT INTO "Parm Names" VALUES (1, 'None', 'None', '4', '', '');
INSERT INTO "Parm Names" VALUES (10, 'RF Channel Standard', 'RF Channel Standard', '2',
  'r$30174,r$30175,r$30176,r$30177,r$30178', 'MS AMPS,US PCS,Kor PCS P0,Kor PCS P1,Japan CDMA');
INSERT INTO "Parm Names" VALUES (11, 'CDMA Protocol Standard', 'CDMA Protocol Standard', '2',
  'r$30101,r$30102,r$30103,r$30104,r$30105,r$30106', 'IS-95,IS-95A,TSB-74,J-STD-008,Korean PCS,ARIB T-53');
INSERT INTO "Parm Names" VALUES (12, 'Initial Voice Channel Type', 'Call Processing Analog Initial Voice Channel Type',
  '2', 'r$30201,r$30202,r$30203,r$30204', 'Wide,Narrow Low,Narrow Mid,Narrow High');
INSERT INTO "Parm Names" VALUES (13, 'How Phone Number is Entered', 'Call Processing Analog How Phone Number is Entered',
  '2', 'r$30031,r$30032,r$30033', 'If Needed,Always Ask For,Entered Thru Parameter');
INSERT INTO "Parm Names" VALUES (14, 'Get MIN From Where?', 'Call Processing Analog Get MIN From Where?', '2',
  'r$30041,r$30042,r$30043', 'RECC,Use All Zeros,Phone Number');
INSERT INTO "Parm Names" VALUES (15, 'Phone Number', 'Call Processing Analog Phone Number', '6',
  '0 to 9999999999', '');
INSERT INTO "Parm Names" VALUES (16, 'NID Number', 'Call Processing Digital NID Number', '6', '0 to 65535', '');
INSERT INTO "Parm Names" VALUES (17, 'BID Number', 'Call Processing Digital BID Number', '6', '0 to 65535', '');
INSERT INTO "Parm Names" VALUES (18, 'Alternate Calibration Bands', 'Alternate Channel Power Calibration Bands', '2',
  'r$30171,r$30172,r$30173,r$30174,r$30175,r$30176,r$30177,r$30178',
  'None,All Bands,PCS Bands,MS AMPS,US PCS,Kor PCS P0,Kor PCS P1,Japan CDMA');
INSERT INTO "Parm Names" VALUES (19, 'Negative Time Offset', 'CDMA Negative Time Offset', '2',
  'r$30261,r$30262,r$30263', 'Normal,-5 us,-10 us');
INSERT INTO "Parm Names" VALUES (20, 'Channel Power Interval (Seconds)',
  'CDMA Channel Power Measurement Interval (Seconds)', '1', '0.0001 to 10', '');
INSERT INTO "Parm Names" VALUES (21, 'Single or Dual RF Port', 'Single or Dual RF Port Testing', '2',
  'r$30241,r$30242', 'Single,Dual');
INSERT INTO "Parm Names" VALUES (22, 'Pause After Initialization', 'Pause After Initialization', '2',
  'r$30091,r$30092', 'Yes,No');
INSERT INTO "Parm Names" VALUES (23, 'Cell Site Escape Mode', 'CDMA Cell Site Escape Mode', '2',
  'r$30131,r$30132', 'On,Off');
-- The rate set of the protocols that have two (J-STD-008, TSB-74, Korean PCS,
-- ARIB T-53): the data rate itself, 9600 (rate set 1) or 14400 (rate set 2).
-- The catalogue has no list of these, so it is a whole number limited to the two.
INSERT INTO "Parm Names" VALUES (24, 'Rate Set Selection', 'Rate Set Selection', '6', '9600,14400', '');
INSERT INTO "Parm Names" VALUES (30, 'Channel List', 'Channel List', '3', '1 to 799, 991 to 1023', '');
INSERT INTO "Parm Names" VALUES (31, 'Start Channel', 'Start Chan', '7', '1 to 1023', '');
INSERT INTO "Parm Names" VALUES (32, 'Stop Channel', 'Stop Chan', '7', '1 to 1023', '');
INSERT INTO "Parm Names" VALUES (33, 'Channel Step', 'Step Chan', '7', '-1022 to 1022', '');
INSERT INTO "Parm Names" VALUES (34, 'Analog Handoff Channel', 'Handoff Analog Channel', '5', '1 to 799', '');
INSERT INTO "Parm Names" VALUES (35, 'Power Unit', 'Power Unit', '2', 'r$30121,r$30122', 'dBm,Watts');
INSERT INTO "Parm Names" VALUES (36, 'Averages', 'Averages', '6', '1 to 100', '');
INSERT INTO "Parm Names" VALUES (37, 'Cell Power (dBm)', 'Cell Power', '1', '-120 to -20', '');
INSERT INTO "Parm Names" VALUES (38, 'Frames to Count', 'Frames', '6', '100 to 10000', '');
INSERT INTO "Parm Names" VALUES (39, 'Print Option', 'Print Option', '2', 'r$30051,r$30052,r$30053',
  'Always,Never,Only On Failure');
INSERT INTO "Parm Names" VALUES (40, 'Sensitivity Data Rate', 'Sensitivity Data Rate', '2',
  'r$30265,r$30266,r$30267,r$30268', 'Full,Half,Quarter,Eighth');
INSERT INTO "Parm Names" VALUES (41, 'Analog Power Level', 'Power Level', '7', '0 to 7', '');
INSERT INTO "Parm Names" VALUES (42, 'Operator Note', 'Operator Note', '4', '', '');

-- The global parameters (test 1).
INSERT INTO "Parms Per Test" VALUES (1, 10, 'MS AMPS');
INSERT INTO "Parms Per Test" VALUES (1, 11, 'IS-95A');
INSERT INTO "Parms Per Test" VALUES (1, 12, 'Wide');
INSERT INTO "Parms Per Test" VALUES (1, 13, 'If Needed');
INSERT INTO "Parms Per Test" VALUES (1, 14, 'Use All Zeros');
INSERT INTO "Parms Per Test" VALUES (1, 15, '2065550123');
INSERT INTO "Parms Per Test" VALUES (1, 16, '65535');
INSERT INTO "Parms Per Test" VALUES (1, 17, '1');
INSERT INTO "Parms Per Test" VALUES (1, 18, 'None');
INSERT INTO "Parms Per Test" VALUES (1, 19, 'Normal');
INSERT INTO "Parms Per Test" VALUES (1, 20, '0.5');
INSERT INTO "Parms Per Test" VALUES (1, 21, 'Single');
INSERT INTO "Parms Per Test" VALUES (1, 22, 'No');
INSERT INTO "Parms Per Test" VALUES (1, 23, 'Off');
INSERT INTO "Parms Per Test" VALUES (1, 24, '9600');

INSERT INTO "Parms Per Test" VALUES (2, 30, '384,1013L');
INSERT INTO "Parms Per Test" VALUES (3, 31, '100');
INSERT INTO "Parms Per Test" VALUES (3, 32, '700');
INSERT INTO "Parms Per Test" VALUES (3, 33, '300');
INSERT INTO "Parms Per Test" VALUES (4, 10, 'MS AMPS');
INSERT INTO "Parms Per Test" VALUES (4, 11, 'IS-95A');
INSERT INTO "Parms Per Test" VALUES (5, 35, 'dBm');
INSERT INTO "Parms Per Test" VALUES (5, 36, '10');
INSERT INTO "Parms Per Test" VALUES (6, 36, '10');
INSERT INTO "Parms Per Test" VALUES (7, 37, '-104');
INSERT INTO "Parms Per Test" VALUES (7, 38, '1000');
INSERT INTO "Parms Per Test" VALUES (7, 40, 'Full');
INSERT INTO "Parms Per Test" VALUES (8, 36, '10');
INSERT INTO "Parms Per Test" VALUES (9, 36, '10');
INSERT INTO "Parms Per Test" VALUES (11, 41, '2');
INSERT INTO "Parms Per Test" VALUES (13, 34, '283');
INSERT INTO "Parms Per Test" VALUES (15, 42, 'Listen for clear audio both ways');

INSERT INTO "Specs Per Test" VALUES (5, 2, 23, 30);
INSERT INTO "Specs Per Test" VALUES (6, 3, -70, -50);
INSERT INTO "Specs Per Test" VALUES (7, 4, 0, 0.5);
INSERT INTO "Specs Per Test" VALUES (8, 5, -300, 300);
INSERT INTO "Specs Per Test" VALUES (9, 6, 0.944, 1);
INSERT INTO "Specs Per Test" VALUES (9, 10, -100, -25);
INSERT INTO "Specs Per Test" VALUES (10, 7, -9.5, 9.5);
INSERT INTO "Specs Per Test" VALUES (11, 8, 20, 28);
INSERT INTO "Specs Per Test" VALUES (12, 9, -2500, 2500);
