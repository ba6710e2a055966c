function test_texts()
  % A Tango string cannot carry a NUL character, and MATLAB's copy of a text stops at the first one:
  % every text that would be cut is refused, in names, arguments, lists, fields and properties, and
  % nothing of the call reaches the device.
  dev = getenv('VELMORA_TT_NODB');
  db = getenv('VELMORA_TT_DB');
  check('the devices are named', ~isempty(dev) && ~isempty(db));
  z = char(0);
  nul = 'text holds a NUL character, which a Tango string cannot carry';
  arg = @(k) sprintf('input argument #%d holds a NUL character, which a Tango string cannot carry', k);
  cfg = velmora(int16(15), db, {'double_scalar'});
  cfg.description = ['cut' z 'here'];
  cases = {
    % tag  arguments                                                      reasons                        descriptions
    2,     {[dev z 'x']},                                                 {'invalid argument specified'}, {arg(1)}
    5,     {dev, ['double_scalar' z 'x']},                                {'invalid argument specified'}, {arg(2)}
    4,     {dev, 'DevString', ['ab' z 'cd']},                              {'invalid argin specified'},    {nul}
    4,     {dev, 'DevVarStringArray', {'ok', ['a' z]}},                    {'invalid argin specified'},    {nul}
    4,     {dev, 'DevVarLongStringArray', struct('lvalue', int32(1), 'svalue', {{[z 'x']}})}, {'invalid argin specified'}, {nul}
    6,     {dev, {'double_scalar', ['short_scalar' z]}},                   {'invalid argin specified'},    {nul}
    8,     {dev, struct('name', {'short_scalar_w', ['long_scalar_w' z]}, 'value', {int16(1), int32(1)})}, {'invalid argin specified'}, {nul}
    15,    {dev, {['double_scalar' z]}},                                   {'invalid argin specified'},    {nul}
    16,    {db, cfg},                                                     {'invalid argin specified'},    {nul}
    22,    {dev, ['cache' z]},                                            {'invalid argin specified'},    {nul}
    40,    {db, ['velmora_texts' z 'x']},                                 {'invalid argin specified'},    {nul}
    41,    {db, 'velmora_texts', {'one', ['two' z 'three']}},              {'invalid argin specified'},    {nul}
    38,    {db, struct('name', ['velmora_texts' z], 'value', {{'v'}})},   {'invalid argin specified'},    {nul}
    39,    {db, {'velmora_texts', [z 'x']}},                              {'invalid argin specified'},    {nul}
  };
  for k = 1:rows(cases)
    [tag, args, reasons, descs] = cases{k, :};
    r = velmora(int16(tag), args{:});
    check_failed(sprintf('tag %d refuses a text with a NUL (case %d)', tag, k), r, reasons, descs);
  end
  p = velmora(int16(40), db, 'velmora_texts');
  check_equal('no property was written', p.value, []);
  c = velmora(int16(15), db, {'double_scalar'});
  check('the configuration was not sent', isempty(strfind(c.description, 'cut')));
  % The same texts without the NUL go through.
  check_equal('DevString without a NUL', velmora(int16(4), dev, 'DevString', 'abcd'), 'abcd');
end
