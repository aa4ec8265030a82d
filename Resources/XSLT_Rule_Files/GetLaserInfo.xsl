<?xml version="1.0" encoding="UTF-8"?>
<!--
  The laser of the channel "channelId". The channel names its laser data id
  in the acquisition or, when no acquisition channel names one at all, in
  the image information; the imaging main laser of that id gives enable and
  wavelength, the main laser of that id power and transmissivity.
  Every key is answered whenever the channel names a laser; a missing
  number reads 0, a missing text "". No values for another channel.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:commonparam="http://www.vordal.org/zem/model/commonparam"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    xmlns:lsmimage="http://www.vordal.org/zem/model/lsmimage"
    xmlns:lsmparam="http://www.vordal.org/zem/model/lsmparam"
    exclude-result-prefixes="external commonimage commonparam commonphase lsmimage lsmparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="channelId" select="string(external:GetAdditionalInformation('channelId'))"/>
    <xsl:variable name="acquisitionIds"
        select="(//commonimage:acquisition)[1]/commonimage:phase/commonphase:group/commonphase:channel[@id]/lsmimage:laserDataId"/>
    <xsl:variable name="linked"
        select="(//commonimage:acquisition)[1]/commonimage:phase/commonphase:group/commonphase:channel[@id = $channelId]/lsmimage:laserDataId | (//commonimage:imageInfo)[1]/commonimage:phase/commonphase:group/commonphase:channel[not($acquisitionIds)][@id = $channelId]/commonphase:laserDataId"/>
    <xsl:variable name="laserDataId"
        select="string($linked[last()])"/>
    <xsl:variable name="imagingLaser"
        select="((//commonimage:acquisition)[1]/commonimage:phase/lsmimage:imagingMainLaser[@id = $laserDataId])[last()]"/>
    <xsl:variable name="mainLaser"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/lsmparam:mainLaser[@laserDataId = $laserDataId])[last()]"/>
    <Result>
      <element key="enable">
        <xsl:if test="$linked">
          <value xsi:type="StringValue" value="{string(($imagingLaser/@enable)[last()])}"/>
        </xsl:if>
      </element>
      <element key="wavelength">
        <xsl:if test="$linked">
          <value xsi:type="IntValue" value="{concat(string(($imagingLaser/commonimage:wavelength)[last()]), substring('0', 1, number(not($imagingLaser/commonimage:wavelength))))}"/>
        </xsl:if>
      </element>
      <element key="power">
        <xsl:if test="$linked">
          <value xsi:type="DoubleValue" value="{concat(string(($mainLaser/commonparam:power)[last()]), substring('0', 1, number(not($mainLaser/commonparam:power))))}"/>
        </xsl:if>
      </element>
      <element key="transmissivity">
        <xsl:if test="$linked">
          <value xsi:type="DoubleValue" value="{concat(string(($mainLaser/commonparam:transmissivity)[last()]), substring('0', 1, number(not($mainLaser/commonparam:transmissivity))))}"/>
        </xsl:if>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
