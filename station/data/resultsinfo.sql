-- What the results list calls each demonstration test, and what to tell the
-- customer about it.
INSERT INTO "DatabaseID" VALUES ('RESULTS INFORMATION', '1.00.0001');
INSERT INTO "Results Info" VALUES ('Change Global Parameters', 'Change Global Parameters',
  'The plan switched to other test conditions for the tests that follow.');
INSERT INTO "Results Info" VALUES ('CDMA Maximum RF Output Power', 'Max RF Output Power',
  'The strongest signal the phone sends. Too low a value shortens its range.');
INSERT INTO "Results Info" VALUES ('CDMA Minimum RF Output Power', 'Min RF Output Power',
  'The weakest signal the phone sends when close to a cell site.');
INSERT INTO "Results Info" VALUES ('CDMA Receiver Sensitivity FER', 'Receiver Sensitivity',
  'How well the phone hears a weak cell site. A high frame error rate means dropped or noisy calls.');
INSERT INTO "Results Info" VALUES ('CDMA Frequency Error', 'Frequency Error',
  'How far the phone''s transmitter is off its channel.');
INSERT INTO "Results Info" VALUES ('CDMA Waveform Quality', 'Waveform Quality',
  'How clean the phone''s signal is.');
INSERT INTO "Results Info" VALUES ('CDMA Open Loop Power Range', 'Open Loop Power',
  'How well the phone sets its own power before a call.');
INSERT INTO "Results Info" VALUES ('Analog RF Output Power', 'Analog Output Power',
  'The phone''s signal strength on analog channels.');
INSERT INTO "Results Info" VALUES ('Analog Frequency Error', 'Analog Frequency Error',
  'How far the analog transmitter is off its channel.');
INSERT INTO "Results Info" VALUES ('CDMA to Analog Handoff', 'Digital to Analog Handoff',
  'Whether a call survives moving from a digital to an analog channel.');
INSERT INTO "Results Info" VALUES ('Voice Quality Check', 'Voice Quality',
  'The operator''s judgement of the call''s audio.');
